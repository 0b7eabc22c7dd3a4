#include "preview/text_painter.h"

#include <cmath>

#include "preview/line_walk.h"

namespace voxmere::preview {
namespace {

// A stroked font's size n is a scale of its natural size (size 4).
struct Ratio {
  int numerator, denominator;
};
constexpr Ratio kSizeScale[10] = {{3, 5}, {2, 3}, {3, 4}, {1, 1}, {4, 3},
                                  {5, 3}, {2, 1}, {5, 2}, {3, 1}, {4, 1}};

// Top, baseline and drop of fonts 1-4 at their natural size, from the
// protocol's font metrics.
constexpr TextMetrics kNaturalMetrics[4] = {
    {10, 31, 38},  // triplex
    {3, 9, 11},    // small
    {11, 32, 39},  // sans serif
    {11, 32, 39},  // gothic
};

int strokedIndex(const TextStyle& style) {
  return style.font >= 1 && style.font <= 4 ? style.font - 1 : 0;
}

int scaled(int value, int size) {
  const Ratio& ratio = kSizeScale[size - 1];
  return value * ratio.numerator / ratio.denominator;
}

// Font units to pixels: the capitals' height, 21 units, becomes base - top.
double strokeScale(const TextMetrics& metrics) {
  return (metrics.base - metrics.top) / double(kBaseline - kCapTop);
}

int roundToPixel(double value) { return static_cast<int>(std::floor(value + 0.5)); }

}  // namespace

TextMetrics textMetrics(const TextStyle& style) {
  int size = style.size;
  if (style.font == 0) return {0, 7 * size - 1, 8 * size - 1};
  const TextMetrics& natural = kNaturalMetrics[strokedIndex(style)];
  return {scaled(natural.top, size), scaled(natural.base, size), scaled(natural.drop, size)};
}

int TextPainter::width(std::string_view text, const TextStyle& style) const {
  if (style.font == 0) return static_cast<int>(text.size()) * 8 * style.size;
  const StrokeFont& font = fonts_.stroked[strokedIndex(style)];
  double scale = strokeScale(textMetrics(style));
  int units = 0;
  for (char c : text) {
    const StrokeGlyph* glyph = font.glyph(static_cast<unsigned char>(c));
    if (glyph == nullptr) glyph = &fallbackStrokeGlyph();
    units += glyph->right - glyph->left;
  }
  return roundToPixel(units * scale);
}

int TextPainter::draw(Canvas& canvas, const Rect& clip, int x, int y, std::string_view text,
                      const TextStyle& style, uint8_t colour, WriteMode mode) {
  int length = width(text, style);
  // (u, v): along the text and down from its cell's top, to the screen.
  auto put = [&](int u, int v) {
    if (style.vertical) {
      canvas.plot(clip, x + v, y + length - 1 - u, colour, mode);
    } else {
      canvas.plot(clip, x + u, y + v, colour, mode);
    }
  };

  if (style.font == 0) {
    int size = style.size;
    int cell = 8 * size;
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

  const StrokeFont& font = fonts_.stroked[strokedIndex(style)];
  TextMetrics metrics = textMetrics(style);
  double scale = strokeScale(metrics);
  int units = 0;  // the pen's place along the text, in font units
  for (char c : text) {
    const StrokeGlyph* glyph = font.glyph(static_cast<unsigned char>(c));
    if (glyph == nullptr) {
      ++fallbacks_;
      glyph = &fallbackStrokeGlyph();
    }
    auto toU = [&](int gx) { return roundToPixel((units + gx - glyph->left) * scale); };
    auto toV = [&](int gy) { return metrics.top + roundToPixel((gy - kCapTop) * scale); };
    bool penDown = false;
    int lastU = 0, lastV = 0;
    for (const StrokePoint& point : glyph->points) {
      if (point == kPenUp) {
        penDown = false;
        continue;
      }
      int u = toU(point.x), v = toV(point.y);
      if (penDown) {
        // The segment's first pixel is the last one of the one before.
        walkLine(lastU, lastV, u, v, [&](int, int pu, int pv, bool) {
          if (pu != lastU || pv != lastV) put(pu, pv);
        });
      } else {
        put(u, v);
      }
      penDown = true;
      lastU = u;
      lastV = v;
    }
    units += glyph->right - glyph->left;
  }
  return length;
}

}  // namespace voxmere::preview
