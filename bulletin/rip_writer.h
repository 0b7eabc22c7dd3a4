// WHO.RIP, the RIPscrip bulletin: preamble, the table's pages, last page,
// closing.
#pragma once

#include <cstdint>
#include <string_view>

#include "activity/log_parser.h"
#include "bulletin/table.h"
#include "runtime/file_channels.h"
#include "runtime/text.h"

namespace voxmere {

class RipWriter {
 public:
  // Writes on the open `append` channel of `files`. The title shows
  // `boardName` and `date`, the run's MM-DD-YYYY.
  RipWriter(FileChannels& files, int channel, const Text& boardName, std::string_view date);

  void writePreamble();
  // Composes the table row of `fields` (the fields at their columns, a
  // longer one shifting the rest) and stores it in the slot the table's
  // pages give it; once a page's last slot is filled the page is written.
  // Gives the slot of the row, or 1 after a page was written: the number the
  // progress line shows (1 to 18). A row that would be longer than 32,767
  // bytes is not kept: 0, and nothing is counted.
  int addRow(const RowFields& fields);
  void writeLastPage();
  void writeClosing();

  int64_t rowsAdded() const { return rowsAdded_; }
  // The full pages written so far, each ending in the board's pause.
  int64_t pagesWritten() const { return pages_.fullPages(); }

 private:
  void flushPage();
  void write(std::string_view line);
  // Room for `bytes` more bytes of the page block; gives where they go.
  char* extendPage(size_t bytes);
  void growPage(size_t bytes);
  // Adds `line` to the page block, then its line end.
  void addToPage(std::string_view line);
  // Starts the page block if it is not started, and adds the empty slots
  // up to `slot`.
  void fillSlotsBefore(int slot);
  // Adds the line of slot `slot`: its prefix, the table row of `fields`
  // (`length` bytes before it is made inert) made inert, its line end.
  void addSlotLine(int slot, const RowFields& fields, size_t length);
  // The row of `length` bytes at `row`, the last in the page block, made
  // inert there.
  void makeRowInert(char* row, size_t length);

  FileChannels& files_;
  int channel_;
  const Text boardName_;
  const Text date_;
  // The page block so far, the first pageSize_ bytes of page_: the line
  // that clears the table, then the lines of slots 1 up to the last filled,
  // each with its line end: each slot's prefix and its row made inert, or
  // its prefix alone. It is written in one piece once it is whole.
  Text page_;
  size_t pageSize_ = 0;
  int lastSlot_ = 0;
  // A row that needs making inert, before and after.
  Text scratch_;
  Text inert_;
  TablePages pages_;
  int64_t rowsAdded_ = 0;
};

}  // namespace voxmere
