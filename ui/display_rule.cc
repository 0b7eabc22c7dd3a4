#include "ui/display_rule.h"

#include <cstddef>
#include <utility>

namespace voxmere {
namespace {

bool isBreakCharacter(unsigned char byte) { return byte == ' ' || byte == '\t'; }
bool isLineEnd(unsigned char byte) { return byte == '\r' || byte == '\n'; }

}  // namespace

std::vector<DisplayLine> displayLines(std::string_view text, int width, int maxLines) {
  std::vector<DisplayLine> lines;
  if (width <= 0 || maxLines <= 0) return lines;
  const size_t limit = static_cast<size_t>(width);

  DisplayLine line;
  size_t lastBreak = 0;  // cells up to and including the last blank; 0 for none
  bool skippingCutWord = false;
  bool marked = false;
  auto endLine = [&](DisplayLine finished) {
    lines.push_back(std::move(finished));
    return static_cast<int>(lines.size()) >= maxLines;
  };

  for (size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (isLineEnd(byte)) {
      // CR LF and LF CR are one line end, as are CR and LF alone.
      if (i + 1 < text.size() && isLineEnd(static_cast<unsigned char>(text[i + 1])) &&
          text[i + 1] != text[i]) {
        ++i;
      }
      // A cut line has already ended; its line end starts no empty line.
      if (!std::exchange(skippingCutWord, false) && endLine(std::exchange(line, {}))) return lines;
      lastBreak = 0;
      marked = false;
      continue;
    }
    if (skippingCutWord) {
      // The blank that ends the cut word is its break; it starts nothing.
      if (isBreakCharacter(byte)) skippingCutWord = false;
      continue;
    }
    if (byte == '&' && !marked) {
      marked = true;
      continue;
    }
    line.push_back({byte, marked && byte != '&'});
    marked = false;
    if (isBreakCharacter(byte)) lastBreak = line.size();
    if (line.size() <= limit) continue;

    if (lastBreak == line.size()) {
      // The blank in position W + 1 ends the line and is not shown.
      line.pop_back();
      if (endLine(std::exchange(line, {}))) return lines;
    } else if (lastBreak > 0) {
      DisplayLine rest(line.begin() + static_cast<std::ptrdiff_t>(lastBreak), line.end());
      line.resize(lastBreak);
      if (endLine(std::exchange(line, std::move(rest)))) return lines;
    } else {
      line.pop_back();
      skippingCutWord = true;
      if (endLine(std::exchange(line, {}))) return lines;
    }
    lastBreak = 0;
  }
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

DisplayLine firstDisplayLine(std::string_view text, int width) {
  std::vector<DisplayLine> lines = displayLines(text, width, 1);
  return lines.empty() ? DisplayLine{} : std::move(lines.front());
}

}  // namespace voxmere
