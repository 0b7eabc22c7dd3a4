// Graphics text: font 0, the 8x8 bitmap font, cell by cell, and the
// stroked fonts 1-10 scaled by BGI's size table, each text's baseline its
// font's height below its top.
#pragma once

#include <array>
#include <string_view>

#include "preview/fonts/font_files.h"
#include "preview/raster/canvas.h"

namespace voxmere::preview {

struct TextStyle {
  int font = 0;  // 0: the 8x8 bitmap font; 1-10 the stroked fonts
  bool vertical = false;
  int size = 1;  // 1-10
  bool operator==(const TextStyle&) const = default;
};

// Rows from the top of a text's cell: where its capitals start, where its
// baseline is and its lowest descender reaches, by the protocol's table of
// font metrics, by which the terminal places button labels (its stroked
// fonts 7-10 are drawn a row below that baseline); a Hershey substitute's
// capitals are scaled to their height at size 4.
struct TextMetrics {
  int top, base, drop;
  bool operator==(const TextMetrics&) const = default;
};

TextMetrics textMetrics(const TextStyle& style);

// BGI's size table: a stroked font's size n is this scale of its natural
// size, size 4.
struct SizeScale {
  int numerator, denominator;
};
SizeScale sizeScale(int size);

class TextPainter {
 public:
  explicit TextPainter(const Fonts& fonts) : fonts_(fonts) {}

  // How far `text` reaches along its direction, in pixels, as BGI measures
  // it: a terminal font's widths summed, then scaled.
  int width(std::string_view text, const TextStyle& style) const;
  // How high BGI says a text is: its font's height, capitals' top to
  // descenders' end, scaled; 8 pixels a size for font 0.
  int height(const TextStyle& style) const;

  // Draws `text` with the top-left corner of its cell at (x, y): font 0
  // sets the pixels of each glyph's 8x8 cell (blocks of size x size), the
  // background stays; a stroked font's baseline lies its font's height
  // down. Vertical text turns a quarter to the left and reads upwards from
  // width() rows below y (font 0 from a row higher, a cell further left),
  // as BGI draws it. Returns width().
  int draw(Canvas& canvas, const Rect& clip, int x, int y, std::string_view text,
           const TextStyle& style, uint8_t colour, WriteMode mode);

  // Characters drawn with a fallback glyph so far.
  long fallbacks() const { return fallbacks_; }
  // Texts drawn so far with the substitute of a font file that was asked
  // for but is missing, by font number.
  const std::array<long, 11>& substituted() const { return substituted_; }

 private:
  const Fonts& fonts_;
  long fallbacks_ = 0;
  std::array<long, 11> substituted_{};
};

}  // namespace voxmere::preview
