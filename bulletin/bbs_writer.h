// WHO.BBS: the same table as WHO.RIP for callers whose terminal does not
// draw RIPscrip, as a text display file of the board, whose "@XY@" codes
// the board turns into ANSI colour or drops.
#pragma once

#include <cstdint>
#include <string_view>

#include "activity/log_parser.h"
#include "bulletin/table.h"
#include "runtime/file_channels.h"
#include "runtime/text.h"

namespace voxmere {

// `row` becomes the table row of `fields` without its colours, exactly 73
// columns: each field at its column, cut to its width or padded with
// spaces, and inert.
void composeBbsRow(Text& row, const RowFields& fields);

// Writes the pages of WHO.BBS as the rows come: the same rows on the same
// pages as WHO.RIP (the table's pages). Each page starts with "@CLS@" and
// shows the title with the date at the right, the column headings, a rule
// and its rows; each page but the last ends with a line "@PAUSE@". A page
// is at most 23 lines, and no line shows more than 73 columns.
class BbsWriter {
 public:
  // Writes on the open `append` channel of `files`. The title shows
  // `boardName` and `date`, the run's MM-DD-YYYY.
  BbsWriter(FileChannels& files, int channel, const Text& boardName, std::string_view date);

  void addRow(const RowFields& fields);
  // The last page (its head alone when it holds no row); the colour is
  // back at light grey on black at the end.
  void writeLastPage();

  int64_t pagesWritten() const { return pages_.fullPages(); }

 private:
  void writeLine(std::string_view line) { files_.writeLine(channel_, line); }
  void writePageHead();

  FileChannels& files_;
  int channel_;
  Text title_;
  Text line_;
  // A row's line: its colour, the row, the colour given back.
  Text rowLine_;
  TablePages pages_;
};

}  // namespace voxmere
