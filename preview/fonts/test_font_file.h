// BGI stroked font files (.CHR) built byte by byte for the tests.
#pragma once

#include <string>
#include <vector>

namespace voxmere::preview {

struct BgiTestFont {
  enum class Op { kScan, kMove, kDraw };
  struct Step {
    Op op;
    int x, y;  // y upwards, as the file has it
  };
  struct Glyph {
    int width;
    std::vector<Step> ops;
  };
  static constexpr size_t kHeaderSize = 0x80;

  int first = ' ';
  std::vector<Glyph> glyphs;
  int capitals = 20, descenders = -6;
  bool endGlyphs = true;  // each glyph's strokes closed by the end operation

  // The file: signature, description, header, stroke header, tables, strokes.
  std::string bytes() const;
};

}  // namespace voxmere::preview
