#include "preview/fonts/test_font_file.h"

namespace voxmere::preview {
namespace {

void word(std::string& out, int value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>((value >> 8) & 0xFF);
}

}  // namespace

std::string BgiTestFont::bytes() const {
  std::string file =
      "PK\x08\x08"
      "BGI Stroked Font V1.1 - made by a test\r\n\x1A";
  word(file, static_cast<int>(kHeaderSize));
  file += "TEST";
  std::string strokes;
  std::vector<int> offsets;
  for (const Glyph& glyph : glyphs) {
    offsets.push_back(static_cast<int>(strokes.size()));
    for (const Step& step : glyph.ops) {
      int op1 = step.op == Op::kScan ? 0 : 0x80;
      int op2 = step.op == Op::kMove ? 0 : 0x80;
      strokes += static_cast<char>(op1 | (step.x & 0x7F));
      strokes += static_cast<char>(op2 | (step.y & 0x7F));
    }
    if (endGlyphs) strokes += std::string(2, '\0');
  }
  size_t count = glyphs.size();
  word(file, static_cast<int>(16 + 3 * count + strokes.size()));  // the data's size
  file.append("\x01\x00\x00\x01", 4);
  file.resize(kHeaderSize, '\0');
  std::string stroke = "+";
  word(stroke, static_cast<int>(count));
  stroke += '\0';
  stroke += static_cast<char>(first);
  word(stroke, static_cast<int>(16 + 3 * count));
  stroke += '\0';
  stroke += static_cast<char>(capitals);
  stroke += '\0';
  stroke += static_cast<char>(descenders);
  stroke += std::string(5, '\0');
  for (int offset : offsets) word(stroke, offset);
  for (const Glyph& glyph : glyphs) stroke += static_cast<char>(glyph.width);
  return file + stroke + strokes;
}

}  // namespace voxmere::preview
