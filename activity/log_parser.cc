#include "activity/log_parser.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "runtime/number.h"
#include "runtime/run_error.h"

namespace voxmere {
namespace {

// A cut of the line between markers: start and count as singles, the way
// the positions are reckoned.
struct Cut {
  float start;
  float count;
};

// A marker's position plus an offset, as a single. The sum is formed on the
// 16-bit search result, so one past 32,767 is an overflow.
float position(int16_t found, int16_t offset = 0) {
  int sum = found + offset;
  if (sum > INT16_MAX) raiseRunError(RunError::kOverflow);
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
  // In the order of the cuts, so a sum that overflows behind a cut that
  // already failed is never formed.
  float open = position(markers.open);
  Cut security{open + 1, position(markers.close) - open - 1};
  Cut name{7, open - 7};
  if (security.count < 0 || name.count < 0) return false;
  float locationStart = position(markers.closeDash, 4);
  Cut location{locationStart, position(markers.at) - locationStart};
  if (location.count < 0) return false;
  float baudStart = position(markers.at, 4);
  Cut baud{baudStart, position(markers.bps) - baudStart};
  if (baud.count < 0) return false;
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

LineVerdict LogLineParser::parseLogLine(const Text& line, RowSink& sink) {
  if (line.size() < 3 || line[2] != ':') return LineVerdict::kUsed;
  if (firstPosition(line, "EVENT", 1) > 0) {
    eventRow(line, fields_);
    sink.takeRow(fields_);
  }
  if (int16_t bps = firstPosition(line, "bps", 1); bps > 0) {
    if (!cutCallerLine(line, findCutMarkers(line, bps), fields_)) return LineVerdict::kLeftOut;
    sink.takeRow(fields_);
  }
  return LineVerdict::kUsed;
}

void readActivityLog(FileChannels& files, int channel, RowSink& sink) {
  Text line;
  LogLineParser parser;
  for (int lineNumber = 1; !files.atEndOfFile(channel); ++lineNumber) {
    files.readLine(channel, line);
    if (parser.parseLogLine(line, sink) == LineVerdict::kLeftOut) sink.leaveOutLine(lineNumber);
  }
}

}  // namespace voxmere
