// WHO.BBS: the same table as WHO.RIP for callers whose terminal does not
// draw RIPscrip, as a text display file of the board, whose "@XY@" codes
// the board turns into ANSI colour or drops.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "activity/log_parser.h"
#include "runtime/text.h"

namespace voxmere {

// The widths of a row's fields on a text screen, and the row they make with
// the spaces between (2 after the time, 1 between the others).
inline constexpr int kBbsTimeWidth = 5;
inline constexpr int kBbsSecurityWidth = 15;
inline constexpr int kBbsNameWidth = 21;
inline constexpr int kBbsLocationWidth = 20;
inline constexpr int kBbsBaudWidth = 7;
inline constexpr int kBbsTableWidth = 73;

// Appends `text` as it may stand in a display file: "@" becomes its
// look-alike 0xA6, so that no board code can be formed; control bytes
// (below 0x20, and 0x7F) become spaces.
void appendInertBbsText(Text& out, std::string_view text);

// `row` becomes the table row of `fields` without its colours, exactly 73
// columns: each field at its column, cut to its width or padded with
// spaces, and inert.
void composeBbsRow(Text& row, const RowFields& fields);

// Writes the pages of WHO.BBS as lines (without line ends) to `writeLine`,
// as the rows come: the same rows on the same pages as WHO.RIP (19 on the
// first page, 18 on each later one). Each page starts with "@CLS@" and
// shows the title with the date at the right, the column headings, a rule
// and its rows; each page but the last ends with a line "@PAUSE@". A page
// is at most 23 lines, and no line shows more than 73 columns.
class BbsWriter {
 public:
  using LineOut = std::function<void(std::string_view line)>;

  // `date` is the run's MM-DD-YYYY.
  BbsWriter(LineOut writeLine, const Text& boardName, std::string_view date);

  void addRow(const RowFields& fields);
  // The last page (its head alone when it holds no row); the colour is
  // back at light grey on black at the end.
  void writeLastPage();

  int64_t pagesWritten() const { return pagesWritten_; }

 private:
  void startPageIfDue();

  LineOut writeLine_;
  Text title_;
  Text row_;
  Text line_;
  int rowsOnPage_ = 0;
  int pageRows_;
  bool pageStarted_ = false;
  int64_t pagesWritten_ = 0;
};

}  // namespace voxmere
