#include "activity/log_parser.h"

#include <algorithm>

#include "runtime/number.h"
#include "runtime/run_error.h"
#include "runtime/text_file.h"

namespace voxmere {
namespace {

constexpr int kIllegalFunctionCall = 5;

// A cut of the line between markers: start and count as singles, the way
// the positions are reckoned.
struct Cut {
  float start;
  float count;
};

float position(int16_t found, int16_t offset = 0) {
  return integerToSingle(static_cast<int16_t>(found + offset));
}

// `field` becomes the text padded to `width` (see padField), reusing its
// storage: the parser runs once per log line.
void padInto(Text& field, std::string_view text, int width) {
  if (text.size() + 1 > static_cast<size_t>(kTextMax)) raiseRunError(kIllegalFunctionCall);
  field.assign(text);
  field += ' ';
  if (field.size() < static_cast<size_t>(std::max(width, 0))) field.resize(width, ' ');
}

// The bytes of a cut, clipped at the end of the line. Only cuts with a start
// of at least 1 and a count of at least 0 get here.
std::string_view cutOf(const Text& line, Cut cut) {
  size_t start = static_cast<size_t>(roundToInteger(cut.start) - 1);
  size_t count = static_cast<size_t>(roundToInteger(cut.count));
  if (start >= line.size()) return {};
  return std::string_view(line).substr(start, count);
}

bool cutCallerLineInto(const Text& line, int16_t bps, RowFields& fields) {
  int16_t at = textFind(line, " at ");
  float open = position(textFind(line, "["));
  Cut security{open + 1, position(textFind(line, "]")) - open - 1};
  Cut name{7, open - 7};
  float locationStart = position(textFind(line, "] -"), 4);
  Cut location{locationStart, position(at) - locationStart};
  float baudStart = position(at, 4);
  Cut baud{baudStart, position(bps) - baudStart};
  for (const Cut& cut : {security, name, location, baud}) {
    if (cut.count < 0) return false;
  }
  fields.time.assign(line, 0, 5);
  padInto(fields.security, cutOf(line, security), 15);
  padInto(fields.name, cutOf(line, name), 21);
  padInto(fields.location, cutOf(line, location).substr(0, 19), 20);
  padInto(fields.baud, cutOf(line, baud), 7);
  return true;
}

void eventRowInto(const Text& line, RowFields& fields) {
  fields.time.assign(line, 0, 5);
  fields.security.assign("Computer       ");
  fields.name.assign("System Event Thanks  ");
  fields.location.assign("Main Operations     ");
  fields.baud.assign("Local  ");
}

LineVerdict parseInto(const Text& line, RowSink& sink, RowFields& scratch) {
  if (line.size() < 3 || line[2] != ':') return LineVerdict::kUsed;
  if (textFind(line, "EVENT") > 0) {
    eventRowInto(line, scratch);
    sink.takeRow(scratch);
  }
  if (int16_t bps = textFind(line, "bps"); bps > 0) {
    if (!cutCallerLineInto(line, bps, scratch)) return LineVerdict::kLeftOut;
    sink.takeRow(scratch);
  }
  return LineVerdict::kUsed;
}

}  // namespace

Text padField(const Text& text, int width) {
  Text padded;
  padInto(padded, text, width);
  return padded;
}

RowFields eventRow(const Text& line) {
  RowFields fields;
  eventRowInto(line, fields);
  return fields;
}

std::optional<RowFields> cutCallerLine(const Text& line) {
  RowFields fields;
  if (!cutCallerLineInto(line, textFind(line, "bps"), fields)) return std::nullopt;
  return fields;
}

LineVerdict parseLogLine(const Text& line, RowSink& sink) {
  RowFields scratch;
  return parseInto(line, sink, scratch);
}

void readActivityLog(int channel, RowSink& sink) {
  Text line;
  RowFields scratch;
  for (int lineNumber = 1; !atEndOfFile(channel); ++lineNumber) {
    readLineInto(channel, line);
    if (parseInto(line, sink, scratch) == LineVerdict::kLeftOut) sink.leaveOutLine(lineNumber);
  }
}

}  // namespace voxmere
