#include "preview/fonts/text_painter.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "preview/fonts/bgi_font.h"
#include "preview/fonts/test_font_file.h"
#include "preview/fonts/test_support.h"
#include "preview/raster/test_support.h"
#include "runtime/cp437.h"

namespace voxmere::preview {
namespace {

constexpr uint8_t kPaper = 2;
constexpr uint8_t kInk = 14;

Canvas paper() {
  Canvas canvas;
  canvas.fill(kScreen, kScreen, kPaper);
  return canvas;
}

// Whether the console font's glyph for `byte` has pixel (column, row).
bool glyphBit(unsigned char byte, int column, int row) {
  return (consoleFontRows(cp437Character(byte))[row] >> (7 - column)) & 1;
}

TEST(TextPainter, FontZeroSetsTheGlyphBitsOfEachCellAndNothingElse) {
  const std::string text =
      "A\xDB"
      "g~";
  for (int size : {1, 2, 3}) {
    Canvas canvas = paper();
    TextPainter painter(testFonts());
    TextStyle style{0, false, size};
    EXPECT_EQ(painter.draw(canvas, kScreen, 100, 50, text, style, kInk, WriteMode::kCopy),
              32 * size);
    int cell = 8 * size;
    for (int y = 0; y < kScreenHeight; ++y) {
      for (int x = 0; x < kScreenWidth; ++x) {
        int u = x - 100, v = y - 50;
        bool inside = u >= 0 && v >= 0 && u < cell * 4 && v < cell;
        bool ink = inside && glyphBit(text[u / cell], u % cell / size, v / size);
        ASSERT_EQ(canvas.pixel(x, y), ink ? kInk : kPaper)
            << "size " << size << " at " << x << "," << y;
      }
    }
    EXPECT_EQ(painter.fallbacks(), 0);
  }
}

TEST(TextPainter, FontZeroIsClippedAtThePixel) {
  Rect clip{0, 0, 103, 53};
  Canvas canvas = paper();
  TextPainter painter(testFonts());
  painter.draw(canvas, clip, 100, 50, "AB", {0, false, 1}, kInk, WriteMode::kCopy);
  for (int y = 50; y < 58; ++y) {
    for (int x = 100; x < 116; ++x) {
      bool ink = clip.contains(x, y) && glyphBit("AB"[(x - 100) / 8], (x - 100) % 8, y - 50);
      EXPECT_EQ(canvas.pixel(x, y), ink ? kInk : kPaper) << x << "," << y;
    }
  }
  Canvas corner = paper();  // at the screen's corner, half off it
  painter.draw(corner, kScreen, 636, 346, "\xDB", {0, false, 1}, kInk, WriteMode::kCopy);
  EXPECT_EQ(corner.pixel(636, 346), kInk);
  EXPECT_EQ(corner.pixel(639, 349), kInk);
  EXPECT_EQ(corner.pixel(635, 346), kPaper);
}

TEST(TextPainter, XorTextInvertsWhatIsUnderIt) {
  Canvas canvas = paper();
  TextPainter painter(testFonts());
  painter.draw(canvas, kScreen, 10, 10, "\xDB", {0, false, 1}, kInk, WriteMode::kXor);
  EXPECT_EQ(canvas.pixel(10, 10), kPaper ^ kInk);
}

TEST(TextPainter, VerticalTextReadsUpwards) {
  Canvas canvas = paper();
  TextPainter painter(testFonts());
  EXPECT_EQ(painter.draw(canvas, kScreen, 200, 100, "AB", {0, true, 1}, kInk, WriteMode::kCopy),
            16);
  // Row r of a glyph becomes column r; column c of the i-th glyph the row
  // 15 - (8i + c) of the 8x16 box, which lies a cell left of x.
  for (int i = 0; i < 2; ++i) {
    for (int row = 0; row < 8; ++row) {
      for (int column = 0; column < 8; ++column) {
        bool ink = glyphBit("AB"[i], column, row);
        EXPECT_EQ(canvas.pixel(192 + row, 100 + 15 - (8 * i + column)), ink ? kInk : kPaper);
      }
    }
  }
}

TEST(TextPainter, MetricsOfTheProtocolsFontTables) {
  const struct {
    TextStyle style;
    TextMetrics metrics;
  } kCases[] = {
      {{0, false, 1}, {0, 6, 7}},
      {{0, false, 2}, {0, 13, 15}},
      {{0, false, 5}, {0, 34, 39}},
      {{0, false, 10}, {0, 69, 79}},
      {{1, false, 1}, {6, 18, 22}},
      {{1, false, 4}, {10, 31, 38}},
      {{1, false, 7}, {20, 62, 76}},
      {{1, false, 10}, {40, 124, 152}},
      {{2, false, 4}, {3, 9, 11}},
      {{2, false, 7}, {6, 18, 22}},
      {{2, false, 10}, {12, 36, 44}},
      {{3, false, 4}, {11, 32, 39}},
      {{3, false, 9}, {33, 96, 117}},
      {{4, false, 4}, {11, 32, 39}},
      {{4, false, 10}, {44, 128, 156}},
      {{5, false, 4}, {16, 37, 49}},
      {{6, false, 1}, {9, 21, 25}},
      {{7, false, 10}, {39, 123, 151}},
      {{8, false, 4}, {13, 34, 41}},
      {{9, false, 4}, {12, 54, 64}},
      {{10, false, 10}, {79, 239, 267}},
      // Misprints of the table mended by the scale of the size next to them.
      {{3, false, 10}, {44, 128, 156}},
      {{9, false, 6}, {20, 90, 106}},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(textMetrics(c.style), c.metrics)
        << "font " << c.style.font << " size " << c.style.size;
  }
}

struct Extent {
  int left = 10000, top = 10000, right = -1, bottom = -1;
};

Extent inkExtent(const Canvas& canvas) {
  Extent e;
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      if (canvas.pixel(x, y) != kInk) continue;
      e.left = std::min(e.left, x);
      e.right = std::max(e.right, x);
      e.top = std::min(e.top, y);
      e.bottom = std::max(e.bottom, y);
    }
  }
  return e;
}

TEST(TextPainter, BgisSizeTable) {
  const SizeScale kExpected[] = {{3, 5}, {2, 3}, {3, 4}, {1, 1}, {4, 3},
                                 {5, 3}, {2, 1}, {5, 2}, {3, 1}, {4, 1}};
  for (int size = 1; size <= 10; ++size) {
    EXPECT_EQ(sizeScale(size).numerator, kExpected[size - 1].numerator) << size;
    EXPECT_EQ(sizeScale(size).denominator, kExpected[size - 1].denominator) << size;
  }
}

TEST(TextPainter, SubstitutesPutTheirCapitalsOnTheBaselineAtTheTerminalsHeight) {
  // The terminal's fonts 1-10, capitals' top to descenders' end, in their
  // units (their files' headers): BGI puts the baseline that far below y.
  const int kTerminalHeights[] = {31, 9, 32, 32, 37, 35, 31, 35, 55, 60};
  for (int font = 1; font <= kStrokedFonts; ++font) {
    for (int size : {1, 4, 7, 10}) {
      TextStyle style{font, false, size};
      TextMetrics metrics = textMetrics(style);
      SizeScale scale = sizeScale(size);
      Canvas canvas = paper();
      TextPainter painter(testFonts());
      int width = painter.draw(canvas, kScreen, 20, 30, "HI", style, kInk, WriteMode::kCopy);
      Extent e = inkExtent(canvas);
      // The capitals as high as the table's, within a pixel (it scales
      // their top row on its own).
      EXPECT_NEAR(e.bottom - e.top, metrics.base - metrics.top, 1) << font << "/" << size;
      EXPECT_EQ(e.bottom, 30 + kTerminalHeights[font - 1] * scale.numerator / scale.denominator)
          << font << "/" << size;
      EXPECT_GE(e.left, 20) << font << "/" << size;
      EXPECT_LE(e.right, 20 + width) << font << "/" << size;
      EXPECT_EQ(width, painter.width("HI", style));
      EXPECT_EQ(painter.fallbacks(), 0);
    }
  }
}

TEST(TextPainter, WidthsGrowWithTheText) {
  TextPainter painter(testFonts());
  EXPECT_EQ(painter.width("", {0, false, 1}), 0);
  EXPECT_EQ(painter.width("Next Page", {0, false, 1}), 72);
  EXPECT_EQ(painter.width("Next Page", {0, false, 3}), 216);
  EXPECT_EQ(painter.width("", {2, false, 7}), 0);
  int one = painter.width("W", {1, false, 4});
  EXPECT_GT(one, 0);
  EXPECT_EQ(painter.width("WWWW", {1, false, 4}), 4 * one);
  EXPECT_EQ(painter.width("W", {1, false, 10}), 4 * one);
}

TEST(TextPainter, CharactersWithoutAGlyphGetTheFallbackAndAreCounted) {
  TextPainter painter(testFonts());
  Canvas canvas = paper();
  painter.draw(canvas, kScreen, 0, 0,
               "\xEC"
               "a\x10",
               {0, false, 1}, kInk, WriteMode::kCopy);
  EXPECT_EQ(painter.fallbacks(), 2);
  for (int row = 0; row < 8; ++row) {
    for (int column = 0; column < 8; ++column) {
      bool ink = (kFallbackGlyph[row] >> (7 - column)) & 1;
      EXPECT_EQ(canvas.pixel(column, row), ink ? kInk : kPaper);
    }
  }
  Canvas stroked = paper();
  painter.draw(stroked, kScreen, 0, 100, "\x82\x01", {3, false, 4}, kInk, WriteMode::kCopy);
  EXPECT_EQ(painter.fallbacks(), 4);
  Extent e = inkExtent(stroked);  // two boxes, capitals high
  EXPECT_EQ(e.top, 100 + 11);
  EXPECT_EQ(e.bottom, 100 + 32);
}

// The test fonts with font 1 a terminal font file: H is a box 12 wide and
// 20 high, I a bar; their widths 14 and 4.
Fonts withTerminalFont() {
  BgiTestFont file;
  file.first = 'H';
  file.glyphs.push_back({14,
                         {{BgiTestFont::Op::kMove, 1, 0},
                          {BgiTestFont::Op::kDraw, 1, 20},
                          {BgiTestFont::Op::kMove, 12, 0},
                          {BgiTestFont::Op::kDraw, 12, 20}}});
  file.glyphs.push_back({4, {{BgiTestFont::Op::kMove, 2, -5}, {BgiTestFont::Op::kDraw, 2, 20}}});
  std::string error;
  std::optional<StrokeFont> font = readBgiFont(file.bytes(), error);
  EXPECT_TRUE(font) << error;
  Fonts fonts = testFonts();
  if (font) fonts.stroked[0] = std::move(*font);
  return fonts;
}

TEST(TextPainter, ATerminalFontIsDrawnInItsUnitsAtSizeFourAndScaledByBgisTable) {
  Fonts fonts = withTerminalFont();
  TextPainter painter(fonts);
  // Size 4: one unit a pixel; the baseline the font's height (20 above it
  // to 6 below, 26) down.
  Canvas natural = paper();
  EXPECT_EQ(painter.draw(natural, kScreen, 100, 50, "HI", {1, false, 4}, kInk, WriteMode::kCopy),
            18);
  Points ink = rectangle({101, 56, 101, 76});
  ink.merge(rectangle({112, 56, 112, 76}));
  ink.merge(rectangle({116, 56, 116, 81}));  // I, 5 below the baseline to 20 above
  EXPECT_EQ(pixelsOf(natural, kInk), ink);
  // Size 1: 3/5 of a unit, rounded towards zero; the baseline 15 rows down.
  Canvas small = paper();
  EXPECT_EQ(painter.draw(small, kScreen, 100, 50, "HI", {1, false, 1}, kInk, WriteMode::kCopy), 10);
  Points scaled = rectangle({100, 53, 100, 65});
  scaled.merge(rectangle({107, 53, 107, 65}));
  scaled.merge(rectangle({109, 53, 109, 68}));
  EXPECT_EQ(pixelsOf(small, kInk), scaled);
  EXPECT_EQ(painter.fallbacks(), 0);
  // A character the file lacks: the fallback box, counted.
  painter.draw(small, kScreen, 0, 0, "A", {1, false, 1}, kInk, WriteMode::kCopy);
  EXPECT_EQ(painter.fallbacks(), 1);
}

TEST(TextPainter, ATerminalFontsWidthIsItsWidthsSummedThenScaled) {
  Fonts fonts = withTerminalFont();
  TextPainter painter(fonts);
  // Size 2, 2/3: H 14 and I 4 wide are 9 and 2 pixels each, 12 together.
  TextStyle style{1, false, 2};
  EXPECT_EQ(painter.width("H", style), 9);
  EXPECT_EQ(painter.width("I", style), 2);
  EXPECT_EQ(painter.width("HI", style), 12);
  // Each glyph still starts where the ones before it end, scaled one by one.
  Canvas canvas = paper();
  EXPECT_EQ(painter.draw(canvas, kScreen, 100, 50, "HI", style, kInk, WriteMode::kCopy), 12);
  Points ink = rectangle({100, 54, 100, 67});  // the baseline 26 * 2/3 = 17 rows down
  ink.merge(rectangle({108, 54, 108, 67}));
  ink.merge(rectangle({110, 54, 110, 70}));
  EXPECT_EQ(pixelsOf(canvas, kInk), ink);
}

TEST(TextPainter, VerticalStrokedTextStartsOnTheRowBelowItsBox) {
  Fonts fonts = withTerminalFont();
  TextPainter painter(fonts);
  // Turned a quarter to the left: the baseline a column 17 to the right of
  // x, the glyphs' origins upwards from y + 12, the text's width.
  Canvas canvas = paper();
  EXPECT_EQ(painter.draw(canvas, kScreen, 100, 50, "HI", {1, true, 2}, kInk, WriteMode::kCopy), 12);
  Points ink = rectangle({104, 62, 117, 62});
  ink.merge(rectangle({104, 54, 117, 54}));
  ink.merge(rectangle({104, 52, 120, 52}));
  EXPECT_EQ(pixelsOf(canvas, kInk), ink);
}

TEST(TextPainter, VerticalStrokesAreSteppedOnTheScreenAfterTheTurn) {
  // One glyph, 10 wide: a stroke from 6 above the baseline to 4 above it,
  // one unit on. Turned, it runs from (122, 59) down to (120, 60), a line
  // wider than high stepped from its upper end.
  BgiTestFont file;
  file.first = '/';
  file.glyphs.push_back({10, {{BgiTestFont::Op::kMove, 0, 6}, {BgiTestFont::Op::kDraw, 1, 4}}});
  std::string error;
  std::optional<StrokeFont> font = readBgiFont(file.bytes(), error);
  ASSERT_TRUE(font) << error;
  Fonts fonts = testFonts();
  fonts.stroked[0] = std::move(*font);
  TextPainter painter(fonts);
  Canvas canvas = paper();
  painter.draw(canvas, kScreen, 100, 50, "/", {1, true, 4}, kInk, WriteMode::kCopy);
  EXPECT_EQ(pixelsOf(canvas, kInk), (Points{{120, 60}, {121, 60}, {122, 59}}));
}

TEST(TextPainter, AMissingTerminalFontsTextsAreCounted) {
  Fonts fonts = testFonts();
  fonts.missing[3] = true;
  TextPainter painter(fonts);
  Canvas canvas = paper();
  painter.draw(canvas, kScreen, 0, 0, "A", {4, false, 1}, kInk, WriteMode::kCopy);
  painter.draw(canvas, kScreen, 0, 0, "B", {4, true, 1}, kInk, WriteMode::kCopy);
  painter.draw(canvas, kScreen, 0, 0, "C", {1, false, 1}, kInk, WriteMode::kCopy);
  EXPECT_EQ(painter.substituted()[4], 2);
  EXPECT_EQ(painter.substituted()[1], 0);
}

}  // namespace
}  // namespace voxmere::preview
