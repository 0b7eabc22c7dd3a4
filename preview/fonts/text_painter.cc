#include "preview/fonts/text_painter.h"

#include <cmath>

#include "preview/raster/line_walk.h"

namespace voxmere::preview {
namespace {

constexpr SizeScale kSizeScale[10] = {{3, 5}, {2, 3}, {3, 4}, {1, 1}, {4, 3},
                                      {5, 3}, {2, 1}, {5, 2}, {3, 1}, {4, 1}};

// The protocol's font metrics, top, base and drop, by font and size, by
// which a DOS terminal places button labels. Three entries mend misprints
// of the table that no linear scale allows: the small font's baseline at
// size 7 (13 there), the sans serif font's size 10 (30 rows lower there)
// and the European font's baseline at size 6 (96 there).
constexpr TextMetrics kMetrics[11][10] = {
    {{0, 6, 7},
     {0, 13, 15},
     {0, 20, 23},
     {0, 27, 31},
     {0, 34, 39},
     {0, 41, 47},
     {0, 48, 55},
     {0, 55, 63},
     {0, 62, 71},
     {0, 69, 79}},
    {{6, 18, 22},
     {6, 20, 24},
     {8, 23, 28},
     {10, 31, 38},
     {13, 41, 50},
     {16, 51, 62},
     {20, 62, 76},
     {25, 77, 94},
     {30, 93, 114},
     {40, 124, 152}},
    {{2, 5, 6},
     {2, 6, 7},
     {2, 6, 7},
     {3, 9, 11},
     {4, 12, 14},
     {5, 15, 18},
     {6, 18, 22},
     {7, 22, 27},
     {9, 27, 33},
     {12, 36, 44}},
    {{7, 19, 23},
     {7, 21, 25},
     {9, 24, 29},
     {11, 32, 39},
     {14, 42, 51},
     {18, 53, 64},
     {22, 64, 78},
     {28, 80, 97},
     {33, 96, 117},
     {44, 128, 156}},
    {{7, 19, 23},
     {7, 21, 25},
     {9, 24, 29},
     {11, 32, 39},
     {14, 42, 51},
     {18, 53, 64},
     {22, 64, 78},
     {28, 80, 97},
     {33, 96, 117},
     {44, 128, 156}},
    {{10, 22, 29},
     {10, 24, 32},
     {12, 27, 36},
     {16, 37, 49},
     {21, 49, 65},
     {26, 61, 80},
     {32, 74, 98},
     {40, 92, 122},
     {48, 111, 147},
     {63, 147, 195}},
    {{9, 21, 25},
     {9, 23, 27},
     {11, 26, 31},
     {14, 35, 42},
     {18, 46, 56},
     {23, 58, 69},
     {28, 70, 84},
     {35, 87, 104},
     {42, 105, 126},
     {56, 140, 168}},
    {{5, 17, 21},
     {5, 19, 23},
     {7, 22, 27},
     {9, 30, 37},
     {12, 40, 49},
     {15, 50, 61},
     {19, 61, 75},
     {24, 77, 93},
     {29, 92, 113},
     {39, 123, 151}},
    {{8, 20, 24},
     {8, 22, 26},
     {10, 25, 30},
     {13, 34, 41},
     {17, 45, 54},
     {22, 57, 68},
     {27, 69, 83},
     {34, 86, 103},
     {41, 104, 125},
     {54, 139, 167}},
    {{7, 32, 38},
     {7, 35, 41},
     {9, 40, 47},
     {12, 54, 64},
     {16, 72, 85},
     {20, 90, 106},
     {25, 109, 129},
     {31, 136, 161},
     {38, 164, 194},
     {51, 219, 259}},
    {{11, 35, 39},
     {13, 39, 43},
     {14, 44, 49},
     {19, 59, 66},
     {27, 79, 88},
     {33, 99, 110},
     {39, 119, 133},
     {49, 149, 166},
     {59, 179, 200},
     {79, 239, 267}},
};

// The terminal's fonts' heights, capitals' top to descenders' end, in their
// units, as their files' headers give them: a substitute sits on the
// baseline the terminal's font would have.
constexpr int kTerminalFontHeights[10] = {31, 9, 32, 32, 37, 35, 31, 35, 55, 60};

int clampedFont(int font) { return font < 0 || font > 10 ? 0 : font; }
int clampedSize(int size) { return size < 1 ? 1 : size > 10 ? 10 : size; }

// Font units to pixels for one font at one size: a terminal's own font by
// BGI's integer arithmetic, a Hershey substitute with its capitals as high
// as the terminal font's.
class Scaler {
 public:
  Scaler(const StrokeFont& font, const TextStyle& style)
      : scale_(sizeScale(style.size)), bgi_(font.origin() == StrokeFont::Origin::kBgi) {
    const TextMetrics& natural = kMetrics[clampedFont(style.font)][3];
    hershey_ = double(natural.base - natural.top) / StrokeFont::kHersheyCapitals *
               scale_.numerator / scale_.denominator;
  }
  // `fallback`: units of the fallback glyph, which are Hershey units.
  int operator()(int units, bool fallback) const {
    if (bgi_ && !fallback) return units * scale_.numerator / scale_.denominator;
    return static_cast<int>(std::floor(units * hershey_ + 0.5));
  }

 private:
  SizeScale scale_;
  bool bgi_;
  double hershey_;
};

}  // namespace

SizeScale sizeScale(int size) { return kSizeScale[clampedSize(size) - 1]; }

TextMetrics textMetrics(const TextStyle& style) {
  return kMetrics[clampedFont(style.font)][clampedSize(style.size) - 1];
}

int TextPainter::width(std::string_view text, const TextStyle& style) const {
  if (style.font < 1 || style.font > 10) return static_cast<int>(text.size()) * 8 * style.size;
  const StrokeFont& font = fonts_.stroked[style.font - 1];
  Scaler pixels(font, style);
  // BGI scales the sum of a terminal font's widths, not each width.
  int units = 0, length = 0;
  for (char c : text) {
    const StrokeGlyph* glyph = font.glyph(static_cast<unsigned char>(c));
    if (glyph && font.origin() == StrokeFont::Origin::kBgi) {
      units += glyph->advance;
    } else {
      length += glyph ? pixels(glyph->advance, false) : pixels(fallbackStrokeGlyph().advance, true);
    }
  }
  return length + pixels(units, false);
}

int TextPainter::height(const TextStyle& style) const {
  if (style.font < 1 || style.font > 10) return 8 * style.size;
  const StrokeFont& font = fonts_.stroked[style.font - 1];
  SizeScale scale = sizeScale(style.size);
  int units = font.origin() == StrokeFont::Origin::kBgi ? font.height()
                                                        : kTerminalFontHeights[style.font - 1];
  return units * scale.numerator / scale.denominator;
}

int TextPainter::draw(Canvas& canvas, const Rect& clip, int x, int y, std::string_view text,
                      const TextStyle& style, uint8_t colour, WriteMode mode) {
  int length = width(text, style);
  // (u, v): along the text and down from its cell's top, to the screen.
  // BGI starts vertical stroked text on the row below its box, font 0's on
  // the box's last row.
  int start = style.font < 1 || style.font > 10 ? length - 1 : length;
  auto screenX = [&](int u, int v) { return style.vertical ? x + v : x + u; };
  auto screenY = [&](int u, int v) { return style.vertical ? y + start - u : y + v; };
  auto put = [&](int u, int v) { canvas.plot(clip, screenX(u, v), screenY(u, v), colour, mode); };

  if (style.font < 1 || style.font > 10) {
    int size = style.size;
    int cell = 8 * size;
    // BGI draws vertical text of its bitmap font a cell to the left of x.
    if (style.vertical) x -= cell;
    for (size_t i = 0; i < text.size(); ++i) {
      auto byte = static_cast<unsigned char>(text[i]);
      if (!fonts_.bitmap.hasGlyph(byte)) ++fallbacks_;
      const Glyph& glyph = fonts_.bitmap.glyph(byte);
      int left = static_cast<int>(i) * cell;
      for (int row = 0; row < 8; ++row) {
        for (int column = 0; column < 8; ++column) {
          if (!((glyph[row] >> (7 - column)) & 1)) continue;
          for (int dv = 0; dv < size; ++dv) {
            for (int du = 0; du < size; ++du) put(left + column * size + du, row * size + dv);
          }
        }
      }
    }
    return length;
  }

  if (!text.empty() && fonts_.missing[style.font - 1]) ++substituted_[style.font];
  const StrokeFont& font = fonts_.stroked[style.font - 1];
  Scaler pixels(font, style);
  // BGI puts a top-justified text's baseline its font's whole height, capitals
  // to descenders, below y.
  int base = height(style);
  int pen = 0;  // the glyph's origin along the text, in pixels
  for (char c : text) {
    const StrokeGlyph* glyph = font.glyph(static_cast<unsigned char>(c));
    bool fallback = glyph == nullptr;
    if (fallback) {
      ++fallbacks_;
      glyph = &fallbackStrokeGlyph();
    }
    bool penDown = false;
    int lastX = 0, lastY = 0;
    for (const StrokePoint& point : glyph->points) {
      if (point == kPenUp) {
        penDown = false;
        continue;
      }
      int u = pen + pixels(point.x, fallback), v = base + pixels(point.y, fallback);
      // Lines are stepped on the screen, after the turn of vertical text.
      int px = screenX(u, v), py = screenY(u, v);
      if (penDown) {
        // The segment's first pixel is the last one of the one before.
        walkLine(lastX, lastY, px, py, [&](int, int sx, int sy, bool) {
          if (sx != lastX || sy != lastY) canvas.plot(clip, sx, sy, colour, mode);
        });
      } else {
        canvas.plot(clip, px, py, colour, mode);
      }
      penDown = true;
      lastX = px;
      lastY = py;
    }
    pen += pixels(glyph->advance, fallback);
  }
  return length;
}

}  // namespace voxmere::preview
