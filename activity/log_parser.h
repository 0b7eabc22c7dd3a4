// The activity log: which lines become table rows, and how a caller's
// log-on line is cut into its five fields.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "runtime/file_channels.h"
#include "runtime/interrupt.h"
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

// Why a line of the log gave no row of its own.
enum class LeftOutReason {
  kNotCallerShape,  // a caller line whose markers are out of place
  kLineTooLong,     // over 32,767 bytes
  kRowTooLong,      // its row would be over 32,767 bytes
};

// The words of the notice for the sysop.
std::string_view leftOutReasonText(LeftOutReason reason);

// Receives the rows of the log in order, and the lines that were left out.
class RowSink {
 public:
  virtual ~RowSink() = default;
  // False when the row is not kept: the bulletin's writer, which decides,
  // found its table row longer than a text may be.
  virtual bool takeRow(const RowFields& row) = 0;
  // Lines count from 1, in 64 bits: a log can hold more lines than 32 bits
  // count.
  virtual void leaveOutLine(int64_t lineNumber, LeftOutReason reason) = 0;
};

// `field` becomes `text`, one space, then spaces up to `width`; its storage
// is reused. `text` must not lie inside `field`.
void padField(Text& field, std::string_view text, int width);

// Turns log lines into rows, reusing the storage of the fields from line to
// line.
class LogLineParser {
 public:
  // Hands the line's rows to `sink`: an event row when it holds "EVENT",
  // then a caller row when it holds "bps"; only lines whose third byte is
  // ":" count. A caller line whose markers are out of place (a cut would get
  // a negative count) gives no caller row: the reason it was left out.
  std::optional<LeftOutReason> parseLogLine(std::string_view line, RowSink& sink);

 private:
  RowFields fields_;
};

// Reads the log on `channel` to its end, line by line, into `sink`, which
// also hears of each line left out, by its number. An empty log gives no
// rows. A signal that asks the run to stop (`interrupts`) stops it before
// the next line. `firstLineNumber` is the number of the log's first line: 1,
// but for tests that count from near the edge of 32 bits without reading
// 2^31 lines.
void readActivityLog(FileChannels& files, int channel, RowSink& sink, const Interrupts& interrupts,
                     int64_t firstLineNumber = 1);

}  // namespace voxmere
