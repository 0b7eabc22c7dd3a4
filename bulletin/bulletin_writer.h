// The RIPscrip bulletin: preamble, pages of 19 rows, last page, closing.
#pragma once

#include <array>
#include <functional>

#include "activity/log_parser.h"
#include "runtime/file_channels.h"
#include "runtime/text.h"

namespace voxmere {

inline constexpr int kRowsPerPage = 19;

// Whether the composed row of `fields` stays within the text limit.
bool callerRowFits(const RowFields& fields);

// `row` becomes the composed table row, reusing its storage: time, 2
// spaces, security, space, name, space, location, space, baud. Error 5 when
// it would pass 32,767 bytes.
void composeCallerRow(Text& row, const RowFields& fields);

class BulletinWriter {
 public:
  // Writes on the open `append` channel of `files`; `today` gives the date
  // text.
  BulletinWriter(FileChannels& files, int channel, std::function<Text()> today);

  void writePreamble(const Text& boardName);
  // The row sink counts each row before it is added; the slot is the count.
  void countRow() { rowCount_ += 1; }
  float rowCount() const { return rowCount_; }
  // Stores the row in its slot and writes the page once slot 19 is filled.
  void addRow(const RowFields& fields);
  void writeLastPage();
  void writeClosing();
  // The full pages written so far, each ending in the board's pause.
  int pagesWritten() const { return pagesWritten_; }

 private:
  void flushPage();
  void writePageRows();
  void write(std::string_view line);

  FileChannels& files_;
  int channel_;
  std::function<Text()> today_;
  // Slots 1 to 20 (index 0 unused); slot 20 is never printed.
  std::array<Text, 21> rowBuffer_;
  float rowCount_ = 0;
  int pagesWritten_ = 0;
};

}  // namespace voxmere
