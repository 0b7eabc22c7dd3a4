#include "activity/log_parser.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>

#include "runtime/interrupt.h"
#include "runtime/number.h"

namespace voxmere {
namespace {

// A cut of the line between markers: start and count as singles, the way
// the positions are reckoned.
struct Cut {
  float start;
  float count;
};

// A marker's position plus an offset, as a single. The sum is formed on the
// 16-bit search result: one past 32,767 would overflow, and such a line is
// no caller line of the expected shape.
std::optional<float> position(int16_t found, int16_t offset = 0) {
  int sum = found + offset;
  if (sum > INT16_MAX) return std::nullopt;
  return integerToSingle(static_cast<int16_t>(sum));
}

// The 1-based position where `marker` first stands in `line` at or after the
// 0-based index `from`, 0 when it is missing. The scan looks for the
// marker's byte at `anchor`, chosen to be rare in log lines.
int16_t firstPosition(std::string_view line, std::string_view marker, size_t anchor,
                      size_t from = 0) {
  if (from + marker.size() > line.size()) return 0;
  const char* end = line.data() + line.size() - (marker.size() - 1 - anchor);
  for (const char* p = line.data() + from + anchor;
       (p = static_cast<const char*>(std::memchr(p, marker[anchor], end - p))) != nullptr; ++p) {
    const char* start = p - anchor;
    if (std::equal(marker.begin(), marker.end(), start)) {
      return static_cast<int16_t>(start - line.data() + 1);
    }
  }
  return 0;
}

// Where the markers that cut a caller line first stand, 1-based, 0 when
// missing: the same as a search for each from the start of the line.
struct CutMarkers {
  int16_t open;       // "["
  int16_t close;      // "]"
  int16_t closeDash;  // "] -"
  int16_t at;         // " at "
  int16_t bps;        // "bps"
};

CutMarkers findCutMarkers(std::string_view line, int16_t bps) {
  int16_t close = firstPosition(line, "]", 0);
  // "] -" begins with "]", so it cannot stand before the first "]".
  int16_t closeDash = close > 0 ? firstPosition(line, "] -", 0, close - 1) : 0;
  return {firstPosition(line, "[", 0), close, closeDash, firstPosition(line, " at ", 2), bps};
}

// The bytes of a cut, clipped at the end of the line.
std::string_view cutOf(const Text& line, Cut cut) {
  return textMid(line, roundToInteger(cut.start), roundToInteger(cut.count));
}

bool cutCallerLine(const Text& line, const CutMarkers& markers, RowFields& fields) {
  std::optional<float> open = position(markers.open);
  std::optional<float> close = position(markers.close);
  std::optional<float> locationStart = position(markers.closeDash, 4);
  std::optional<float> at = position(markers.at);
  std::optional<float> baudStart = position(markers.at, 4);
  std::optional<float> bps = position(markers.bps);
  if (!open || !close || !locationStart || !at || !baudStart || !bps) return false;
  // Without "] -" the location would start inside the time and the name.
  if (markers.closeDash == 0) return false;
  Cut security{*open + 1, *close - *open - 1};
  Cut name{7, *open - 7};
  Cut location{*locationStart, *at - *locationStart};
  Cut baud{*baudStart, *bps - *baudStart};
  if (security.count < 0 || name.count < 0 || location.count < 0 || baud.count < 0) return false;
  fields.time.assign(textLeft(line, 5));
  padField(fields.security, cutOf(line, security), 15);
  padField(fields.name, cutOf(line, name), 21);
  padField(fields.location, textLeft(cutOf(line, location), 19), 20);
  padField(fields.baud, cutOf(line, baud), 7);
  return true;
}

void eventRow(const Text& line, RowFields& fields) {
  fields.time.assign(textLeft(line, 5));
  fields.security.assign("Computer       ");
  fields.name.assign("System Event Thanks  ");
  fields.location.assign("Main Operations     ");
  fields.baud.assign("Local  ");
}

}  // namespace

void padField(Text& field, std::string_view text, int width) {
  constexpr std::string_view kSpaces = "                                ";
  field.clear();
  textAppend(field, text);
  textAppend(field, " ");
  while (field.size() < static_cast<size_t>(width)) {
    textAppend(field, kSpaces.substr(0, std::min(kSpaces.size(), width - field.size())));
  }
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

std::optional<LeftOutReason> LogLineParser::parseLogLine(const Text& line, RowSink& sink) {
  if (line.size() < 3 || line[2] != ':') return std::nullopt;
  if (firstPosition(line, "EVENT", 1) > 0) {
    eventRow(line, fields_);
    sink.takeRow(fields_);  // always fits: its fields are fixed
  }
  if (int16_t bps = firstPosition(line, "bps", 1); bps > 0) {
    if (!cutCallerLine(line, findCutMarkers(line, bps), fields_)) {
      return LeftOutReason::kNotCallerShape;
    }
    if (!sink.takeRow(fields_)) return LeftOutReason::kRowTooLong;
  }
  return std::nullopt;
}

void readActivityLog(FileChannels& files, int channel, RowSink& sink) {
  Text line;
  LogLineParser parser;
  for (int64_t lineNumber = 1; !files.atEndOfFile(channel); ++lineNumber) {
    stopIfInterrupted();
    if (!files.readLine(channel, line)) {
      sink.leaveOutLine(lineNumber, LeftOutReason::kLineTooLong);
    } else if (std::optional<LeftOutReason> leftOut = parser.parseLogLine(line, sink)) {
      sink.leaveOutLine(lineNumber, *leftOut);
    }
  }
}

}  // namespace voxmere
