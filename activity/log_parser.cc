#include "activity/log_parser.h"

#include <cstdint>
#include <optional>

#include "runtime/byte_scan.h"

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

// One pass over the line, a chunk at a time: each byte that may begin or
// hold a marker ("[", "]", "V", "p", "t": bytes rare in log lines) is
// looked at in order, for each marker not found yet.
LineMarkers findMarkers(std::string_view line) {
  LineMarkers found{};
  // The 1-based place of `marker` that holds the byte at `at` `anchor`
  // bytes in, when it stands there and none was found before.
  auto mark = [&](int16_t& position, size_t at, std::string_view marker, size_t anchor) {
    if (position == 0 && at >= anchor && standsAt(line, at - anchor, marker)) {
      position = static_cast<int16_t>(at - anchor + 1);
    }
  };
  auto mayMark = [](ByteChunk chunk) {
    return bytesEqual(chunk, '[') | bytesEqual(chunk, ']') | bytesEqual(chunk, 'V') |
           bytesEqual(chunk, 'p') | bytesEqual(chunk, 't');
  };
  forEachMember(line.data(), line.size(), mayMark, [&](size_t at) {
    switch (line[at]) {
      case '[':
        mark(found.open, at, "[", 0);
        break;
      case ']':
        mark(found.close, at, "]", 0);
        mark(found.closeDash, at, "] -", 0);
        break;
      case 'V':
        mark(found.event, at, "EVENT", 1);
        break;
      case 'p':
        mark(found.bps, at, "bps", 1);
        break;
      default:
        mark(found.at, at, " at ", 2);
        break;
    }
  });
  return found;
}

// The `count` bytes from the 1-based `start`; false when the count is
// negative. Each cut ends before a marker of the line, so it lies inside
// the line. Positions and counts are whole numbers below 2^15: reckoned in
// single precision or in integers, they come out the same.
bool cut(std::string_view line, int start, int count, std::string_view& bytes) {
  if (count < 0) return false;
  bytes = std::string_view(line.data() + start - 1, static_cast<size_t>(count));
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
  std::string_view location;
  if (!cut(line, markers.open + 1, markers.close - markers.open - 1, fields.security) ||
      !cut(line, 7, markers.open - 7, fields.name) ||
      !cut(line, locationStart, markers.at - locationStart, location) ||
      !cut(line, baudStart, markers.bps - baudStart, fields.baud)) {
    return false;
  }
  fields.time = textLeft(line, kTimeWidth);
  fields.location = textLeft(location, kLocationCut);
  return true;
}

RowFields eventRow(std::string_view line) {
  return {textLeft(line, kTimeWidth), "Computer", "System Event Thanks", "Main Operations",
          "Local"};
}

}  // namespace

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

std::optional<LeftOutReason> parseLogLine(std::string_view line, RowSink& sink) {
  if (line.size() < 3 || line[2] != ':') return std::nullopt;
  const LineMarkers markers = findMarkers(line);
  // An event row always fits: its fields are fixed.
  if (markers.event > 0) sink.takeRow(eventRow(line), RowKind::kEvent);
  if (markers.bps > 0) {
    RowFields fields;
    if (!cutCallerLine(line, markers, fields)) return LeftOutReason::kNotCallerShape;
    if (!sink.takeRow(fields, RowKind::kCaller)) return LeftOutReason::kRowTooLong;
  }
  return std::nullopt;
}

void readActivityLog(FileChannels& files, int channel, RowSink& sink, const Interrupts& interrupts,
                     int64_t firstLineNumber) {
  Text storage;
  int64_t lineNumber = firstLineNumber;  // of the next line
  for (; !files.atEndOfFile(channel); ++lineNumber) {
    interrupts.stopIfInterrupted();
    std::optional<std::string_view> line = files.readLine(channel, storage);
    if (!line) {
      sink.leaveOutLine(lineNumber, LeftOutReason::kLineTooLong);
    } else if (std::optional<LeftOutReason> leftOut = parseLogLine(*line, sink)) {
      sink.leaveOutLine(lineNumber, *leftOut);
    }
  }
  interrupts.stopIfInterrupted();
  const std::optional<AfterEndOfData> after = files.afterEndOfData(channel, interrupts);
  if (after && !after->onlyPadding) {
    sink.logEndsEarly(after->inLastLineRead ? lineNumber - 1 : lineNumber, after->bytes);
  }
}

}  // namespace voxmere
