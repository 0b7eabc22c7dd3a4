#include "activity/log_parser.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <optional>
#include <utility>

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

// Where the markers first stand in the chunk of a line that starts at
// `bytes`, whose position in the line is `base`: every marker is compared
// at all sixteen places at once, each of its bytes against the chunk that
// many bytes on, so no byte is looked at one by one. The four bytes after
// the chunk must be readable.
void findMarkersInChunk(const char* bytes, size_t base, LineMarkers& found) {
  const ByteChunk on[] = {loadChunk(bytes), loadChunk(bytes + 1), loadChunk(bytes + 2),
                          loadChunk(bytes + 3), loadChunk(bytes + 4)};
  // The lanes where `marker` stands.
  auto where = [&]<size_t size>(const char(&marker)[size]) {
    ByteChunk match = bytesEqual(on[0], static_cast<unsigned char>(marker[0]));
    [&]<size_t... i>(std::index_sequence<i...>) {
      ((match &= bytesEqual(on[i + 1], static_cast<unsigned char>(marker[i + 1]))), ...);
    }
    (std::make_index_sequence<size - 2>());
    return laneBits(match);
  };
  // The first lane, once and for all; without a branch, as where a marker
  // first stands is as good as random.
  auto note = [base](int16_t& first, unsigned lanes) {
    const size_t lane = static_cast<size_t>(__builtin_ctz(lanes | 0x10000u));
    const auto position = static_cast<int16_t>(base + lane + 1);
    const int16_t taken = static_cast<int16_t>(-static_cast<int>((first == 0) & (lanes != 0)));
    first = static_cast<int16_t>(first | (position & taken));
  };
  note(found.open, where("["));
  note(found.close, where("]"));
  note(found.closeDash, where("] -"));
  note(found.at, where(" at "));
  note(found.bps, where("bps"));
  note(found.event, where("EVENT"));
}

// One pass over the line, a chunk at a time; the last chunks are read from
// a copy of the line's end followed by NUL bytes, which no marker holds.
LineMarkers findMarkers(std::string_view line) {
  constexpr size_t kAfter = 4;  // bytes read after a chunk: "EVENT" is 5 long
  LineMarkers found{};
  size_t at = 0;
  for (; at + kByteChunkSize + kAfter <= line.size(); at += kByteChunkSize) {
    findMarkersInChunk(line.data() + at, at, found);
  }
  char tail[2 * kByteChunkSize + kAfter] = {};
  const size_t left = line.size() - at;
  std::memcpy(tail, line.data() + at, left);
  for (size_t in = 0; in < left; in += kByteChunkSize)
    findMarkersInChunk(tail + in, at + in, found);
  return found;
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
  fields.time.assign(textLeft(line, 5));
  padField(fields.security, security, 15);
  padField(fields.name, name, 21);
  padField(fields.location, textLeft(location, 19), 20);
  padField(fields.baud, baud, 7);
  return true;
}

void eventRow(std::string_view line, RowFields& fields) {
  fields.time.assign(textLeft(line, 5));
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
