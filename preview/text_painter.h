// Graphics text: font 0 from the console font, cell by cell, and the
// stroked fonts scaled the way RIPscrip scales them.
#pragma once

#include <string_view>

#include "preview/canvas.h"
#include "preview/font_files.h"

namespace voxmere::preview {

struct TextStyle {
  int font = 0;  // 0-10; fonts 5-10 are drawn with font 1's glyphs and sizes
  bool vertical = false;
  int size = 1;  // 1-10
  bool operator==(const TextStyle&) const = default;
};

// Rows from the top of a text's cell: where its capitals start, where its
// baseline is and its lowest descender reaches.
struct TextMetrics {
  int top, base, drop;
  bool operator==(const TextMetrics&) const = default;
};

TextMetrics textMetrics(const TextStyle& style);

class TextPainter {
 public:
  explicit TextPainter(const Fonts& fonts) : fonts_(fonts) {}

  // How far `text` reaches along its direction, in pixels.
  int width(std::string_view text, const TextStyle& style) const;

  // Draws `text` with the top-left corner of its cell at (x, y): font 0
  // sets the pixels of each glyph's 8x8 cell (blocks of size x size), the
  // background stays. Vertical text turns a quarter to the left, reading
  // upwards in the box whose top-left corner is (x, y). Returns width().
  int draw(Canvas& canvas, const Rect& clip, int x, int y, std::string_view text,
           const TextStyle& style, uint8_t colour, WriteMode mode);

  // Characters drawn with a fallback glyph so far.
  long fallbacks() const { return fallbacks_; }

 private:
  const Fonts& fonts_;
  long fallbacks_ = 0;
};

}  // namespace voxmere::preview
