// The activity log: which lines become table rows, and how a caller's
// log-on line is cut into its five fields.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "runtime/file_channels.h"
#include "runtime/interrupt.h"
#include "runtime/text.h"

namespace voxmere {

// The table's columns, which both bulletins keep: the widths of a row's
// fields. The time is cut to its width; the others are padded to theirs
// (WHO.BBS also cuts a longer field to its width).
inline constexpr int kTimeWidth = 5;
inline constexpr int kSecurityWidth = 15;
inline constexpr int kNameWidth = 21;
inline constexpr int kLocationWidth = 20;
inline constexpr int kBaudWidth = 7;
// The location is cut one byte short of its column.
inline constexpr int kLocationCut = kLocationWidth - 1;

// The five fields of one table row as cut from its line: views of the line
// or of fixed words, valid until the next line is read. Each field but the
// time stands for itself padded to its width (`paddedLength`).
struct RowFields {
  std::string_view time;      // at most kTimeWidth bytes
  std::string_view security;  // padded to kSecurityWidth
  std::string_view name;      // padded to kNameWidth
  std::string_view location;  // at most kLocationCut bytes, padded to kLocationWidth
  std::string_view baud;      // padded to kBaudWidth

  bool operator==(const RowFields&) const = default;
};

// The length of `field` padded to `width`: the field, one space, then
// spaces up to the width.
constexpr size_t paddedLength(std::string_view field, int width) {
  return field.size() < static_cast<size_t>(width) ? static_cast<size_t>(width) : field.size() + 1;
}

// Why a line of the log gave no row of its own.
enum class LeftOutReason {
  kNotCallerShape,  // a caller line whose markers are out of place
  kLineTooLong,     // over 32,767 bytes
  kRowTooLong,      // its row would be over 32,767 bytes
};

// The words of the notice for the sysop.
std::string_view leftOutReasonText(LeftOutReason reason);

// Which line gave a row: a system event, with fixed fields, or a caller's
// log-on, cut from the line.
enum class RowKind { kEvent, kCaller };

// Receives the rows of the log in order, and the lines that were left out.
class RowSink {
 public:
  virtual ~RowSink() = default;
  // False when the row is not kept: the bulletin's writer, which decides,
  // found its table row longer than a text may be.
  virtual bool takeRow(const RowFields& row, RowKind kind) = 0;
  // Lines count from 1, in 64 bits: a log can hold more lines than 32 bits
  // count.
  virtual void leaveOutLine(int64_t lineNumber, LeftOutReason reason) = 0;
  // The log's data ended at a 0x1A byte on line `lineNumber`, and the
  // `bytesNotRead` bytes after it are more than DOS's padding (line ends and
  // more 0x1A bytes).
  virtual void logEndsEarly(int64_t lineNumber, int64_t bytesNotRead) = 0;
};

// Hands the line's rows to `sink`: an event row when it holds "EVENT",
// then a caller row when it holds "bps"; only lines whose third byte is ":"
// count. A caller line whose markers are out of place (a cut would get a
// negative count) gives no caller row: the reason it was left out.
std::optional<LeftOutReason> parseLogLine(std::string_view line, RowSink& sink);

// Reads the log on `channel` to its end, line by line, into `sink`, which
// also hears of each line left out, by its number, and of a 0x1A byte that
// ended the data before more than padding. An empty log gives no rows. A
// signal that asks the run to stop (`interrupts`) stops it before the next
// line. `firstLineNumber` is the number of the log's first line: 1, but for
// tests that count from near the edge of 32 bits without reading 2^31
// lines.
void readActivityLog(FileChannels& files, int channel, RowSink& sink, const Interrupts& interrupts,
                     int64_t firstLineNumber = 1);

}  // namespace voxmere
