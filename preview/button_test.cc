#include "preview/button.h"

#include <gtest/gtest.h>

#include "preview/test_support.h"
#include "runtime/cp437.h"

namespace voxmere::preview {
namespace {

constexpr uint8_t kBright = 15, kDark = 8, kSurface = 7, kCorner = 9, kLabel = 14, kShadow = 4;
constexpr uint8_t kPaper = 1;

ButtonStyle frameStyle(int flags) {
  ButtonStyle style;
  style.flags = flags;
  style.bevelSize = 3;
  style.bright = kBright;
  style.dark = kDark;
  style.surface = kSurface;
  style.cornerColour = kCorner;
  style.labelColour = kLabel;
  style.shadowColour = kShadow;
  return style;
}

Canvas paper() {
  Canvas canvas;
  canvas.fill(kScreen, kScreen, kPaper);
  return canvas;
}

constexpr Rect kBase{100, 100, 199, 139};  // 40 high: the chisel 6 in, 5 down

struct Probe {
  int x, y;
  uint8_t colour;
  const char* what;
};

TEST(Button, EveryEffectInItsPlaceAndColours) {
  Canvas canvas = paper();
  TextPainter text(testFonts());
  drawButton(canvas, kScreen, kBase, "",
             frameStyle(ButtonStyle::kPlain | ButtonStyle::kBevel | ButtonStyle::kRecessed |
                        ButtonStyle::kSunken | ButtonStyle::kChisel),
             {}, text);
  const Probe kProbes[] = {
      {150, 120, kSurface, "the base's surface"},
      {100, 100, kSurface, "the base's corner, under the sunken edge's start"},
      {150, 99, kBright, "bevel ring 1, top"},
      {99, 120, kBright, "bevel ring 1, left"},
      {150, 140, kDark, "bevel ring 1, bottom"},
      {200, 120, kDark, "bevel ring 1, right"},
      {99, 99, kBright, "bevel ring 1, top-left corner"},
      {200, 140, kDark, "bevel ring 1, bottom-right corner"},
      {200, 99, kCorner, "bevel ring 1, top-right corner"},
      {99, 140, kCorner, "bevel ring 1, bottom-left corner"},
      {150, 97, kBright, "bevel ring 3, top"},
      {202, 97, kCorner, "bevel ring 3, top-right corner"},
      {97, 142, kCorner, "bevel ring 3, bottom-left corner"},
      {201, 98, kCorner, "bevel ring 2, top-right corner"},
      {201, 97, kBright, "bevel ring 3 top, beside its corner"},
      {202, 98, kDark, "bevel ring 3 right, below its corner"},
      {150, 96, 0, "recess, black ring, top"},
      {203, 143, 0, "recess, black ring, bottom-right"},
      {96, 120, 0, "recess, black ring, left"},
      {150, 95, kDark, "recess, outer ring, top"},
      {95, 120, kDark, "recess, outer ring, left"},
      {150, 144, kBright, "recess, outer ring, bottom"},
      {204, 120, kBright, "recess, outer ring, right"},
      {204, 95, kCorner, "recess, outer ring, top-right"},
      {95, 144, kCorner, "recess, outer ring, bottom-left"},
      {150, 94, kPaper, "above the recess"},
      {205, 120, kPaper, "right of the recess"},
      {94, 145, kPaper, "below left of the recess"},
      {150, 101, kDark, "sunken edge, top"},
      {101, 120, kDark, "sunken edge, left"},
      {150, 138, kBright, "sunken edge, bottom"},
      {198, 120, kBright, "sunken edge, right"},
      {198, 101, kCorner, "sunken edge, top-right"},
      {101, 138, kCorner, "sunken edge, bottom-left"},
      {150, 102, kSurface, "inside the sunken edge"},
      {150, 105, kDark, "chisel, dark top"},
      {106, 120, kDark, "chisel, dark left"},
      {150, 106, kBright, "chisel, bright top"},
      {107, 120, kBright, "chisel, bright left"},
      {150, 133, kDark, "chisel, dark bottom"},
      {150, 134, kBright, "chisel, bright bottom"},
      {192, 120, kDark, "chisel, dark right"},
      {193, 120, kBright, "chisel, bright right"},
      {192, 106, kBright, "chisel, the bright top over the dark right"},
      {192, 105, kDark, "chisel, dark top-right corner"},
      {193, 134, kBright, "chisel, bright bottom-right corner"},
      {150, 135, kSurface, "below the chisel"},
      {105, 120, kSurface, "outside the chisel"},
      {108, 107, kSurface, "inside the chisel"},
  };
  for (const Probe& probe : kProbes) {
    EXPECT_EQ(canvas.pixel(probe.x, probe.y), probe.colour) << probe.what;
  }
}

TEST(Button, WithoutEffectsOnlyTheSurface) {
  Canvas canvas = paper();
  TextPainter text(testFonts());
  drawButton(canvas, kScreen, kBase, "", frameStyle(ButtonStyle::kPlain), {}, text);
  for (int y = 90; y < 150; ++y) {
    for (int x = 90; x < 210; ++x) {
      ASSERT_EQ(canvas.pixel(x, y), kBase.contains(x, y) ? kSurface : kPaper) << x << "," << y;
    }
  }
}

TEST(Button, ChiselInsetsByHeight) {
  const struct {
    int height, x, y;
  } kCases[] = {
      {1, 1, 1},    {11, 1, 1},   {12, 3, 2},   {24, 3, 2},   {25, 4, 3},   {39, 4, 3},
      {40, 6, 5},   {74, 6, 5},   {75, 7, 5},   {149, 7, 5},  {150, 8, 6},  {199, 8, 6},
      {200, 10, 7}, {249, 10, 7}, {250, 11, 8}, {299, 11, 8}, {300, 13, 9}, {350, 13, 9},
  };
  for (const auto& c : kCases) {
    ChiselInset inset = chiselInset(c.height);
    EXPECT_EQ(inset.x, c.x) << c.height;
    EXPECT_EQ(inset.y, c.y) << c.height;
  }
}

// The top-left corner of the cell of font-0 text "OK", found by its ink
// (the font's O has ink in its top row).
std::pair<int, int> labelAt(const ButtonStyle& style, int labelColour = kLabel,
                            const Rect& base = kBase) {
  Canvas canvas = paper();
  TextPainter text(testFonts());
  drawButton(canvas, kScreen, base, "OK", style, {0, false, 1}, text);
  // The font's "O" starts one column in and on the cell's top row.
  auto rows = consoleFontRows(U'O');
  int firstColumn = 0;
  while (!((rows[0] >> (7 - firstColumn)) & 1)) ++firstColumn;
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      if (canvas.pixel(x, y) == labelColour) return {x - firstColumn, y};
    }
  }
  return {-1, -1};
}

TEST(Button, LabelPlacement) {
  const struct {
    const char* name;
    int orientation, flags, flags2;
    std::pair<int, int> cell;  // top-left of the label's first cell
  } kCases[] = {
      // 16 wide in 100, 7 rows (capitals to baseline) in 40.
      {"centred", ButtonStyle::kCentre, 0, 0, {142, 116}},
      {"left justified", ButtonStyle::kCentre, 0, ButtonStyle::kLeftJustify, {110, 116}},
      {"left justified, chiselled",
       ButtonStyle::kCentre,
       ButtonStyle::kChisel,
       ButtonStyle::kLeftJustify,
       {120, 116}},
      {"right justified", ButtonStyle::kCentre, 0, ButtonStyle::kRightJustify, {174, 116}},
      {"above", ButtonStyle::kAbove, 0, 0, {142, 90}},
      {"below", ButtonStyle::kBelow, 0, 0, {142, 142}},
      {"left", ButtonStyle::kLeft, 0, 0, {82, 116}},
      {"right", ButtonStyle::kRight, 0, 0, {202, 116}},
      {"above a bevel", ButtonStyle::kAbove, ButtonStyle::kBevel, 0, {142, 87}},
      {"right of a recess", ButtonStyle::kRight, ButtonStyle::kRecessed, 0, {204, 116}},
  };
  for (const auto& c : kCases) {
    ButtonStyle style = frameStyle(ButtonStyle::kPlain | c.flags);
    style.orientation = c.orientation;
    style.flags2 = c.flags2;
    EXPECT_EQ(labelAt(style), c.cell) << c.name;
  }
}

TEST(Button, CentringWithDescendersCountsTheDropRow) {
  Rect base{100, 100, 199, 140};  // 41 high: 34 rows to share without descenders, 33 with
  ButtonStyle style = frameStyle(ButtonStyle::kPlain);
  EXPECT_EQ(labelAt(style, kLabel, base), std::make_pair(142, 117));
  style.flags |= ButtonStyle::kAdjustCentring;
  EXPECT_EQ(labelAt(style, kLabel, base), std::make_pair(142, 116));
}

TEST(Button, ADropShadowGoesUnderTheLabelOnePixelDownRight) {
  ButtonStyle style = frameStyle(ButtonStyle::kPlain | ButtonStyle::kDropShadow);
  EXPECT_EQ(labelAt(style), std::make_pair(142, 116));
  EXPECT_EQ(labelAt(style, kShadow), std::make_pair(143, 117));
}

TEST(Button, ClippedAtTheViewportWithoutMoving) {
  ButtonStyle style = frameStyle(ButtonStyle::kPlain | ButtonStyle::kBevel |
                                 ButtonStyle::kRecessed | ButtonStyle::kChisel);
  TextPainter text(testFonts());
  Canvas whole = paper();
  drawButton(whole, kScreen, kBase, "OK", style, {0, false, 1}, text);
  Rect viewport{0, 0, 150, 120};
  Canvas cut = paper();
  drawButton(cut, viewport, kBase, "OK", style, {0, false, 1}, text);
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      ASSERT_EQ(cut.pixel(x, y), viewport.contains(x, y) ? whole.pixel(x, y) : kPaper)
          << x << "," << y;
    }
  }
}

}  // namespace
}  // namespace voxmere::preview
