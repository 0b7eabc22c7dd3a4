#include "preview/commands/button.h"

#include <gtest/gtest.h>

#include "preview/fonts/test_support.h"
#include "preview/raster/test_support.h"

namespace voxmere::preview {
namespace {

constexpr uint8_t kBright = 15, kDark = 8, kSurface = 7, kCorner = 9, kLabel = 14, kShadow = 4;
constexpr uint8_t kHot = 11, kPaper = 1;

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
  style.hotKeyColour = kHot;
  return style;
}

Canvas paper() {
  Canvas canvas;
  canvas.fill(kScreen, kScreen, kPaper);
  return canvas;
}

constexpr Rect kBase{100, 100, 199, 139};  // 40 high: the chisel 6 in, 5 down
constexpr TextStyle kFont0{0, false, 1};

struct Probe {
  int x, y;
  uint8_t colour;
  const char* what;
};

TEST(Button, EveryEffectInItsPlaceAndColours) {
  Canvas canvas = paper();
  ButtonStyle style = frameStyle(ButtonStyle::kBevel | ButtonStyle::kSunken | ButtonStyle::kChisel);
  canvas.fill(kScreen, kBase, kSurface);
  drawButtonEffects(canvas, kScreen, kBase, style);
  drawRecess(canvas, kScreen, {97, 97, 202, 142}, style);
  const Probe kProbes[] = {
      {150, 120, kSurface, "the base's surface"},
      {150, 99, kBright, "bevel ring 1, top"},
      {99, 120, kBright, "bevel ring 1, left"},
      {150, 140, kDark, "bevel ring 1, bottom"},
      {200, 120, kDark, "bevel ring 1, right"},
      {99, 99, kCorner, "bevel ring 1, top-left corner"},
      {200, 99, kCorner, "bevel ring 1, top-right corner"},
      {99, 140, kCorner, "bevel ring 1, bottom-left corner"},
      {200, 140, kCorner, "bevel ring 1, bottom-right corner"},
      {150, 97, kBright, "bevel ring 3, top"},
      {97, 97, kCorner, "bevel ring 3, top-left corner"},
      {202, 142, kCorner, "bevel ring 3, bottom-right corner"},
      {98, 97, kBright, "bevel ring 3 top, beside its corner"},
      {98, 98, kCorner, "bevel ring 2, top-left corner: the corners make a mitre"},
      {202, 98, kDark, "bevel ring 3 right, below its corner"},
      {150, 96, 0, "recess, black ring, top"},
      {203, 143, 0, "recess, black ring, bottom-right"},
      {96, 120, 0, "recess, black ring, left"},
      {150, 95, kDark, "recess, outer ring, top"},
      {95, 120, kDark, "recess, outer ring, left"},
      {150, 144, kBright, "recess, outer ring, bottom"},
      {204, 120, kBright, "recess, outer ring, right"},
      {95, 95, kCorner, "recess, outer ring, top-left"},
      {204, 95, kCorner, "recess, outer ring, top-right"},
      {95, 144, kCorner, "recess, outer ring, bottom-left"},
      {204, 144, kCorner, "recess, outer ring, bottom-right"},
      {150, 94, kPaper, "above the recess"},
      {205, 120, kPaper, "right of the recess"},
      {150, 100, kDark, "sunken edge on the base's edge, top"},
      {100, 120, kDark, "sunken edge, left"},
      {150, 139, kBright, "sunken edge, bottom"},
      {199, 120, kBright, "sunken edge, right"},
      {100, 100, kCorner, "sunken edge, top-left"},
      {199, 139, kCorner, "sunken edge, bottom-right"},
      {150, 101, kSurface, "inside the sunken edge"},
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
      {193, 105, kDark, "chisel, the dark top a pixel past the bright right"},
      {106, 134, kDark, "chisel, the dark left a pixel past the bright bottom"},
      {107, 134, kBright, "chisel, bright bottom's start"},
      {150, 135, kSurface, "below the chisel"},
      {105, 120, kSurface, "outside the chisel"},
      {108, 107, kSurface, "inside the chisel"},
  };
  for (const Probe& probe : kProbes) {
    EXPECT_EQ(canvas.pixel(probe.x, probe.y), probe.colour) << probe.what;
  }
}

TEST(Button, ABevelOfSizeZeroIsOnePixelThick) {
  for (int size : {0, 1}) {
    Canvas canvas = paper();
    ButtonStyle style = frameStyle(ButtonStyle::kBevel);
    style.bevelSize = size;
    EXPECT_EQ(style.bevel(), 1) << size;
    drawButtonEffects(canvas, kScreen, kBase, style);
    EXPECT_EQ(canvas.pixel(150, 99), kBright) << size;
    EXPECT_EQ(canvas.pixel(150, 98), kPaper) << size;
  }
  EXPECT_EQ(frameStyle(0).bevel(), 0);  // no bevel without its flag, whatever its size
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

TEST(Button, AStampedStyleShowsTheClipboardWithoutTheImagesEffects) {
  ButtonStyle style =
      frameStyle(ButtonStyle::kPlain | ButtonStyle::kIcon | ButtonStyle::kBevel |
                 ButtonStyle::kChisel | ButtonStyle::kSunken | ButtonStyle::kStampToClipboard |
                 ButtonStyle::kRecessed | ButtonStyle::kDropShadow);
  style.afterStamp();
  EXPECT_EQ(style.flags,
            ButtonStyle::kClipboard | ButtonStyle::kRecessed | ButtonStyle::kDropShadow);
}

TEST(Button, DescendersByTheTerminalsTable) {
  for (unsigned char byte : {'Q', 'g', 'j', 'p', 'q', 'y', '\x80', '\xB0', '\xDF', '\xE6'}) {
    EXPECT_TRUE(hasDescender(byte)) << int(byte);
  }
  for (unsigned char byte : {'A', 'P', 'a', 'f', 'h', '_', ',', '\xAF', '\xE0'}) {
    EXPECT_FALSE(hasDescender(byte)) << int(byte);
  }
}

LabelPlace placeOk(const ButtonStyle& style, const LabelFrame& frame,
                   std::string_view label = "OK") {
  TextPainter text(testFonts());
  return placeLabel(label, frame, style, kFont0, text);
}

TEST(Button, LabelPlacement) {
  // Font 0: 8 wide a character, capitals from row 0 to the baseline in row
  // 6, the lowest descender in row 7.
  const LabelFrame plain{kBase, kBase, false};
  const LabelFrame bevelled{kBase, {97, 97, 202, 142}, false};
  const struct {
    const char* name;
    int orientation, flags, flags2;
    LabelFrame frame;
    std::string_view label;
    LabelPlace cell;
  } kCases[] = {
      // 16 wide in 100: 42 to each side; 7 rows in 40: 16 above.
      {"centred", ButtonStyle::kCentre, 0, 0, plain, "OK", {142, 116}},
      {"centred on an image, one row lower",
       ButtonStyle::kCentre,
       0,
       0,
       {kBase, kBase, true},
       "OK",
       {142, 117}},
      {"centred with descenders counted",
       ButtonStyle::kCentre,
       ButtonStyle::kAdjustCentring,
       0,
       plain,
       "OK",
       {142, 116}},
      {"left justified, from the bevel's edge",
       ButtonStyle::kCentre,
       ButtonStyle::kBevel,
       ButtonStyle::kLeftJustify,
       bevelled,
       "OK",
       {107, 116}},
      {"left justified, chiselled",
       ButtonStyle::kCentre,
       ButtonStyle::kChisel,
       ButtonStyle::kLeftJustify,
       plain,
       "OK",
       {120, 116}},
      {"right justified",
       ButtonStyle::kCentre,
       0,
       ButtonStyle::kRightJustify,
       plain,
       "OK",
       {174, 116}},
      // Above: the baseline 7 rows over the button's effects.
      {"above", ButtonStyle::kAbove, 0, 0, plain, "OK", {142, 87}},
      {"above a bevel", ButtonStyle::kAbove, ButtonStyle::kBevel, 0, bevelled, "OK", {142, 84}},
      {"below", ButtonStyle::kBelow, 0, 0, plain, "OK", {142, 141}},
      {"below a bevel", ButtonStyle::kBelow, ButtonStyle::kBevel, 0, bevelled, "OK", {142, 144}},
      // Beside: 8 columns left free on the left, the label's first 8 on
      // the right; the capitals' 7 rows centred in 40, the baseline on the
      // last of them.
      {"left", ButtonStyle::kLeft, 0, 0, plain, "OK", {76, 117}},
      {"right", ButtonStyle::kRight, 0, 0, plain, "OK", {207, 117}},
      {"right of a bevel", ButtonStyle::kRight, ButtonStyle::kBevel, 0, bevelled, "OK", {210, 117}},
      {"left of a bevel", ButtonStyle::kLeft, ButtonStyle::kBevel, 0, bevelled, "OK", {73, 117}},
  };
  for (const auto& c : kCases) {
    ButtonStyle style = frameStyle(ButtonStyle::kPlain | c.flags);
    style.orientation = c.orientation;
    style.flags2 = c.flags2;
    EXPECT_EQ(placeOk(style, c.frame, c.label), c.cell) << c.name;
  }
}

TEST(Button, BesideAButtonDescendersLowerTheBaselineByHalfTheirDepth) {
  // The baseline where the centred capitals end, then half the descenders'
  // depth (the table's drop below its baseline) lower, each half rounded
  // down on its own, as the terminal places them. Font 0 at size 1: 7 rows
  // of capitals, 1 of descender; at size 2: 14 and 2.
  const struct {
    int size;
    std::string_view label;
    int height;  // the box's
    int row;     // the cell's top, from the box's
  } kCases[] = {
      {1, "Hg", 20, 7}, {1, "Hg", 21, 8},  {1, "HH", 20, 7}, {2, "Hg", 30, 10},
      {2, "HH", 30, 9}, {2, "Hg", 31, 10}, {2, "HH", 31, 9},
  };
  TextPainter text(testFonts());
  ButtonStyle style = frameStyle(ButtonStyle::kPlain);
  style.orientation = ButtonStyle::kLeft;
  for (const auto& c : kCases) {
    Rect box{100, 100, 149, 100 + c.height - 1};
    LabelPlace place = placeLabel(c.label, {box, box, false}, style, {0, false, c.size}, text);
    EXPECT_EQ(place.y, 100 + c.row) << c.label << " at size " << c.size << " in " << c.height;
  }
}

TEST(Button, CentringWithDescendersCountsTheDropRow) {
  LabelFrame frame{{100, 100, 199, 140}, {100, 100, 199, 140}, false};  // 41 high
  ButtonStyle style = frameStyle(ButtonStyle::kPlain);
  EXPECT_EQ(placeOk(style, frame), (LabelPlace{142, 117}));  // 34 rows to share
  style.flags |= ButtonStyle::kAdjustCentring;
  EXPECT_EQ(placeOk(style, frame), (LabelPlace{142, 116}));  // 33 with the drop row
}

// The label "Hi" drawn on paper in a plain frame at kBase, hot key 'i'.
Canvas labelled(const ButtonStyle& style, int hotKey = 'i') {
  Canvas canvas = paper();
  TextPainter text(testFonts());
  drawButtonLabel(canvas, kScreen, "Hi", hotKey, {kBase, kBase, false}, style, kFont0, text);
  return canvas;
}

// The pixels of font 0's `glyph` with its cell at (x, y).
Points glyphAt(char32_t glyph, int x, int y) {
  Points points;
  auto rows = consoleFontRows(glyph);
  for (int row = 0; row < 8; ++row) {
    for (int column = 0; column < 8; ++column) {
      if ((rows[row] >> (7 - column)) & 1) points.insert({x + column, y + row});
    }
  }
  return points;
}

TEST(Button, ADropShadowGoesUnderTheLabelOnePixelDownRight) {
  Canvas canvas = labelled(frameStyle(ButtonStyle::kDropShadow));
  Points label = glyphAt(U'H', 142, 116);
  label.merge(glyphAt(U'i', 150, 116));
  EXPECT_EQ(pixelsOf(canvas, kLabel), label);
  Points shadow = glyphAt(U'H', 143, 117);
  shadow.merge(glyphAt(U'i', 151, 117));
  for (const auto& point : label) shadow.erase(point);
  EXPECT_EQ(pixelsOf(canvas, kShadow), shadow);
}

TEST(Button, TheHotKeyIsUnderlinedOrHighlightedOnMouseButtonsOnly) {
  int mouse = ButtonStyle::kMouse;
  // Underlined: the label as it is, a line under the hot key's cell three
  // rows below the baseline, one pixel short of the cell's width.
  Canvas underlined = labelled(frameStyle(mouse | ButtonStyle::kUnderlineHotKey));
  EXPECT_EQ(pixelsOf(underlined, kHot), rectangle({150, 125, 156, 125}));
  EXPECT_EQ(pixelsOf(underlined, kLabel).size(),
            glyphAt(U'H', 0, 0).size() + glyphAt(U'i', 0, 0).size());
  // Highlighted: the hot key's glyph in the hot key's colour.
  ButtonStyle highlight = frameStyle(mouse);
  highlight.flags2 = ButtonStyle::kHighlightHotKey;
  EXPECT_EQ(pixelsOf(labelled(highlight), kHot), glyphAt(U'i', 150, 116));
  EXPECT_EQ(pixelsOf(labelled(highlight), kLabel), glyphAt(U'H', 142, 116));
  // Only the first occurrence counts, and a key the label lacks marks nothing.
  EXPECT_EQ(pixelsOf(labelled(highlight, 'x'), kHot), Points{});
  // Without the mouse flag, no hot key.
  ButtonStyle still = frameStyle(ButtonStyle::kUnderlineHotKey);
  still.flags2 = ButtonStyle::kHighlightHotKey;
  EXPECT_EQ(pixelsOf(labelled(still), kHot), Points{});
}

TEST(Button, TheUnderlineOfAHotKeyWithADescenderIsLower) {
  Canvas canvas = paper();
  TextPainter text(testFonts());
  drawButtonLabel(canvas, kScreen, "gO", 'g', {kBase, kBase, false},
                  frameStyle(ButtonStyle::kMouse | ButtonStyle::kUnderlineHotKey), kFont0, text);
  EXPECT_EQ(pixelsOf(canvas, kHot), rectangle({142, 126, 148, 126}));
}

TEST(Button, SelectedIsTheImageInOppositeColours) {
  Canvas canvas = paper();
  canvas.fill(kScreen, kBase, kSurface);
  invertButton(canvas, kScreen, kBase);
  EXPECT_EQ(pixelsOf(canvas, kSurface ^ 15), rectangle(kBase));
  EXPECT_EQ(canvas.pixel(99, 99), kPaper);
}

TEST(Button, ClippedAtTheViewportWithoutMoving) {
  ButtonStyle style =
      frameStyle(ButtonStyle::kPlain | ButtonStyle::kBevel | ButtonStyle::kRecessed |
                 ButtonStyle::kChisel | ButtonStyle::kDropShadow);
  TextPainter text(testFonts());
  auto draw = [&](const Rect& clip) {
    Canvas canvas = paper();
    canvas.fill(clip, kBase, kSurface);
    drawButtonEffects(canvas, clip, kBase, style);
    drawButtonLabel(canvas, clip, "OK", 0, {kBase, kBase, false}, style, kFont0, text);
    drawRecess(canvas, clip, {97, 97, 202, 142}, style);
    invertButton(canvas, clip, {97, 97, 202, 142});
    return canvas;
  };
  Canvas whole = draw(kScreen);
  Rect viewport{0, 0, 150, 120};
  Canvas cut = draw(viewport);
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      ASSERT_EQ(cut.pixel(x, y), viewport.contains(x, y) ? whole.pixel(x, y) : kPaper)
          << x << "," << y;
    }
  }
}

}  // namespace
}  // namespace voxmere::preview
