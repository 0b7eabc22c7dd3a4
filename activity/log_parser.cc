#include "activity/log_parser.h"

#include <algorithm>

#include "runtime/number.h"
#include "runtime/text_file.h"

namespace voxmere {
namespace {

// A cut of the line between markers: start and count as singles, the way
// the positions are reckoned.
struct Cut {
  float start;
  float count;
};

Text cutLine(const Text& line, Cut cut) {
  return textMid(line, roundToInteger(cut.start), roundToInteger(cut.count));
}

float position(const Text& line, std::string_view marker, int16_t offset = 0) {
  return integerToSingle(static_cast<int16_t>(textFind(line, marker) + offset));
}

}  // namespace

Text padField(const Text& text, int width) {
  // A text at the maximum cannot take its space: error 5 from the join.
  if (text.size() >= static_cast<size_t>(kTextMax)) return textConcat(text, " ");
  size_t padded = std::max(text.size() + 1, static_cast<size_t>(std::max(width, 0)));
  Text field;
  field.reserve(padded);
  field.append(text).append(padded - text.size(), ' ');
  return field;
}

RowFields eventRow(const Text& line) {
  return {textLeft(line, 5), "Computer       ", "System Event Thanks  ", "Main Operations     ",
          "Local  "};
}

std::optional<RowFields> cutCallerLine(const Text& line) {
  float open = position(line, "[");
  Cut security{open + 1, position(line, "]") - open - 1};
  Cut name{7, open - 7};
  float locationStart = position(line, "] -", 4);
  Cut location{locationStart, position(line, " at ") - locationStart};
  float baudStart = position(line, " at ", 4);
  Cut baud{baudStart, position(line, "bps") - baudStart};
  for (const Cut& cut : {security, name, location, baud}) {
    if (cut.count < 0) return std::nullopt;
  }

  Text place = cutLine(line, location);
  if (textLength(place) > 19) place = textLeft(place, 19);
  return RowFields{textLeft(line, 5), padField(cutLine(line, security), 15),
                   padField(cutLine(line, name), 21), padField(place, 20),
                   padField(cutLine(line, baud), 7)};
}

LineVerdict parseLogLine(const Text& line, RowSink& sink) {
  if (!textEquals(textMid(line, 3, 1), ":")) return LineVerdict::kUsed;
  if (textFind(line, "EVENT") > 0) sink.takeRow(eventRow(line));
  if (textFind(line, "bps") > 0) {
    std::optional<RowFields> caller = cutCallerLine(line);
    if (!caller) return LineVerdict::kLeftOut;
    sink.takeRow(*caller);
  }
  return LineVerdict::kUsed;
}

void readActivityLog(int channel, RowSink& sink) {
  for (int lineNumber = 1; !atEndOfFile(channel); ++lineNumber) {
    if (parseLogLine(readLine(channel), sink) == LineVerdict::kLeftOut) {
      sink.leaveOutLine(lineNumber);
    }
  }
}

}  // namespace voxmere
