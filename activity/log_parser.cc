#include "activity/log_parser.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <optional>

#include "runtime/byte_copy.h"
#include "runtime/byte_scan.h"
#include "runtime/run_error.h"

namespace voxmere {
namespace {

// Where the markers first stand in a line, 1-based, 0 when missing: the same
// as a search for each from the start of the line.
struct LineMarkers {
  int16_t event;      // "EVENT"
  int16_t bps;        // "bps"
  int16_t open;       // "["
  int16_t close;      // "]"
  int16_t closeDash;  // "] -"
  int16_t at;         // " at "
};

// Whether `marker` stands in `line` from the 0-based index `start`.
bool standsAt(std::string_view line, size_t start, std::string_view marker) {
  if (start + marker.size() > line.size()) return false;
  for (size_t i = 0; i < marker.size(); ++i) {
    if (line[start + i] != marker[i]) return false;
  }
  return true;
}

// One pass over the line, a chunk at a time: in each, the first "[" and "]"
// are taken at once, and each byte that may begin or hold another marker
// (a byte rare in log lines: "]", "V", "p", "t") is looked at, in order,
// until that marker is found.
LineMarkers findMarkers(std::string_view line) {
  LineMarkers found{};
  auto visit = [&](size_t base, ByteChunk chunk, unsigned fresh) {
    auto bitsOf = [&](unsigned char byte) { return laneBits(bytesEqual(chunk, byte)) & fresh; };
    // The first lane of `bits` at which `marker`, holding its anchor byte
    // `anchor` bytes in, stands.
    auto first = [&](int16_t& position, unsigned bits, std::string_view marker, size_t anchor) {
      for (; position == 0 && bits != 0; bits &= bits - 1) {
        const size_t at = base + static_cast<size_t>(__builtin_ctz(bits));
        if (at >= anchor && standsAt(line, at - anchor, marker)) {
          position = static_cast<int16_t>(at - anchor + 1);
        }
      }
    };
    if (found.open == 0) first(found.open, bitsOf('['), "[", 0);
    const unsigned closes = found.closeDash == 0 ? bitsOf(']') : 0;
    if (found.close == 0) first(found.close, closes, "]", 0);
    if (found.closeDash == 0) first(found.closeDash, closes, "] -", 0);
    if (found.event == 0) first(found.event, bitsOf('V'), "EVENT", 1);
    if (found.bps == 0) first(found.bps, bitsOf('p'), "bps", 1);
    if (found.at == 0) first(found.at, bitsOf('t'), " at ", 2);
  };
  forEachChunk(line.data(), line.size(), visit);
  return found;
}

// `field` becomes `text`, its storage reused.
void setField(Text& field, std::string_view text) {
  try {
    field.resize(text.size());
  } catch (const std::bad_alloc&) {
    raiseRunError(RunError::kOutOfStringSpace);
  }
  putBytes(field.data(), text);
}

// The bytes of a cut, clipped at the end of the line; false when the count
// is negative. Positions and counts are whole numbers below 2^15: reckoned
// in single precision or in integers, they come out the same.
bool cut(std::string_view line, int start, int count, std::string_view& bytes) {
  if (count < 0) return false;
  bytes = textMid(line, static_cast<int16_t>(start), static_cast<int16_t>(count));
  return true;
}

bool cutCallerLine(std::string_view line, const LineMarkers& markers, RowFields& fields) {
  // Every marker must be there. Without "] -" the location would start
  // inside the time and the name.
  if (markers.open == 0 || markers.close == 0 || markers.closeDash == 0 || markers.at == 0 ||
      markers.bps == 0) {
    return false;
  }
  const int locationStart = markers.closeDash + 4;
  const int baudStart = markers.at + 4;
  std::string_view security, name, location, baud;
  if (!cut(line, markers.open + 1, markers.close - markers.open - 1, security) ||
      !cut(line, 7, markers.open - 7, name) ||
      !cut(line, locationStart, markers.at - locationStart, location) ||
      !cut(line, baudStart, markers.bps - baudStart, baud)) {
    return false;
  }
  setField(fields.time, textLeft(line, 5));
  padField(fields.security, security, 15);
  padField(fields.name, name, 21);
  padField(fields.location, textLeft(location, 19), 20);
  padField(fields.baud, baud, 7);
  return true;
}

void eventRow(std::string_view line, RowFields& fields) {
  setField(fields.time, textLeft(line, 5));
  fields.security.assign("Computer       ");
  fields.name.assign("System Event Thanks  ");
  fields.location.assign("Main Operations     ");
  fields.baud.assign("Local  ");
}

}  // namespace

void padField(Text& field, std::string_view text, int width) {
  const size_t length = std::max(text.size() + 1, static_cast<size_t>(width));
  // The one space is a join that must stay within the text limit.
  if (length > static_cast<size_t>(kTextMax)) raiseRunError(RunError::kIllegalFunctionCall);
  try {
    field.resize(length);
  } catch (const std::bad_alloc&) {
    raiseRunError(RunError::kOutOfStringSpace);
  }
  putSpaces(putBytes(field.data(), text), length - text.size());
}

std::string_view leftOutReasonText(LeftOutReason reason) {
  switch (reason) {
    case LeftOutReason::kNotCallerShape:
      return "not a caller line of the expected shape";
    case LeftOutReason::kLineTooLong:
      return "longer than 32,767 bytes";
    case LeftOutReason::kRowTooLong:
      return "its row would be longer than 32,767 bytes";
  }
  return "left out";
}

std::optional<LeftOutReason> LogLineParser::parseLogLine(std::string_view line, RowSink& sink) {
  if (line.size() < 3 || line[2] != ':') return std::nullopt;
  const LineMarkers markers = findMarkers(line);
  if (markers.event > 0) {
    eventRow(line, fields_);
    sink.takeRow(fields_);  // always fits: its fields are fixed
  }
  if (markers.bps > 0) {
    if (!cutCallerLine(line, markers, fields_)) return LeftOutReason::kNotCallerShape;
    if (!sink.takeRow(fields_)) return LeftOutReason::kRowTooLong;
  }
  return std::nullopt;
}

void readActivityLog(FileChannels& files, int channel, RowSink& sink, const Interrupts& interrupts,
                     int64_t firstLineNumber) {
  Text storage;
  LogLineParser parser;
  for (int64_t lineNumber = firstLineNumber; !files.atEndOfFile(channel); ++lineNumber) {
    interrupts.stopIfInterrupted();
    std::optional<std::string_view> line = files.readLine(channel, storage);
    if (!line) {
      sink.leaveOutLine(lineNumber, LeftOutReason::kLineTooLong);
    } else if (std::optional<LeftOutReason> leftOut = parser.parseLogLine(*line, sink)) {
      sink.leaveOutLine(lineNumber, *leftOut);
    }
  }
}

}  // namespace voxmere
