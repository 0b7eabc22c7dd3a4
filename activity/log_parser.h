// The activity log: which lines become table rows, and how a caller's
// log-on line is cut into its five fields.
#pragma once

#include <optional>

#include "runtime/text.h"

namespace voxmere {

// The five field texts of one table row, padded to their widths.
struct RowFields {
  Text time;      // at most 5
  Text security;  // at least 15
  Text name;      // at least 21
  Text location;  // exactly 20
  Text baud;      // at least 7

  bool operator==(const RowFields&) const = default;
};

// Receives the rows of the log in order, and the lines that were left out.
class RowSink {
 public:
  virtual ~RowSink() = default;
  virtual void takeRow(const RowFields& row) = 0;
  // A caller line whose markers are out of place gave no row.
  virtual void leaveOutLine(int lineNumber) = 0;
};

// The text, one space, then spaces up to `width`.
Text padField(const Text& text, int width);

// The row of a system-event line.
RowFields eventRow(const Text& line);

// The fields of a caller line, or nothing when its markers are out of place
// (a cut would get a negative count).
std::optional<RowFields> cutCallerLine(const Text& line);

enum class LineVerdict { kUsed, kLeftOut };

// Hands the line's rows to `sink`: an event row when it holds "EVENT", then
// a caller row when it holds "bps"; only lines whose third byte is ":" count.
LineVerdict parseLogLine(const Text& line, RowSink& sink);

// Reads the log on `channel` to its end, line by line, into `sink`. An empty
// log gives no rows.
void readActivityLog(int channel, RowSink& sink);

}  // namespace voxmere
