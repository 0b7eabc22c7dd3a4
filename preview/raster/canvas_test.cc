#include "preview/raster/canvas.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <utility>
#include <vector>

#include "preview/raster/test_support.h"

namespace voxmere::preview {
namespace {

const FillPattern kSolid = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

TEST(Canvas, StartsBlackWithTheDefaultPalette) {
  Canvas canvas;
  EXPECT_EQ(pixelsOf(canvas, 0).size(), size_t{kScreenWidth * kScreenHeight});
  EXPECT_EQ(canvas.palette(), defaultPalette());
}

TEST(Canvas, ABarFillsExactlyItsRectangleInsideTheClip) {
  const struct {
    Rect area, clip, filled;
  } kCases[] = {
      {{30, 62, 602, 253}, kScreen, {30, 62, 602, 253}},
      {{5, 5, 5, 5}, kScreen, {5, 5, 5, 5}},
      {{0, 0, 639, 349}, kScreen, kScreen},
      {{600, 300, 900, 500}, kScreen, {600, 300, 639, 349}},  // past the screen's edge
      {{-20, -20, 10, 3}, kScreen, {0, 0, 10, 3}},
      {{10, 10, 100, 100}, {50, 20, 60, 200}, {50, 20, 60, 100}},  // cut by a viewport
      {{10, 10, 100, 100}, {200, 200, 300, 300}, {1, 1, 0, 0}},    // nothing inside
  };
  for (const auto& c : kCases) {
    Canvas canvas;
    canvas.fillPattern(c.clip, c.area, kSolid, 15, 0);
    Points expected = c.filled.empty() ? Points{} : rectangle(c.filled);
    EXPECT_EQ(pixelsOf(canvas, 15), expected)
        << c.area.x0 << "," << c.area.y0 << "-" << c.area.x1 << "," << c.area.y1;
  }
}

TEST(Canvas, FillPatternsLieOnTheScreensGrid) {
  // One pixel per 8x8 block: row 2, column 5 of each.
  const FillPattern dot = {0, 0, 0x04, 0, 0, 0, 0, 0};
  Canvas canvas;
  canvas.fill(kScreen, kScreen, 9);
  canvas.fillPattern(kScreen, {3, 1, 20, 17}, dot, 14, 1);
  Points dots;
  for (int y = 1; y <= 17; ++y) {
    for (int x = 3; x <= 20; ++x) {
      if (y % 8 == 2 && x % 8 == 5) dots.insert({x, y});
    }
  }
  EXPECT_EQ(pixelsOf(canvas, 14), dots);
  EXPECT_EQ(pixelsOf(canvas, 1).size(), rectangle({3, 1, 20, 17}).size() - dots.size());
  EXPECT_EQ(canvas.pixel(2, 1), 9);  // outside untouched
}

struct LineCase {
  const char* name;
  int x0, y0, x1, y1;
  Points pixels;
};

TEST(Canvas, ThinLinesFromEndToEnd) {
  const LineCase kCases[] = {
      {"horizontal", 27, 57, 31, 57, {{27, 57}, {28, 57}, {29, 57}, {30, 57}, {31, 57}}},
      {"right to left", 31, 57, 29, 57, {{29, 57}, {30, 57}, {31, 57}}},
      {"vertical", 4, 9, 4, 6, {{4, 6}, {4, 7}, {4, 8}, {4, 9}}},
      {"one point", 7, 7, 7, 7, {{7, 7}}},
      {"diagonal", 0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
      {"shallow", 0, 0, 4, 1, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}}},
      {"steep", 0, 0, 1, 4, {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {1, 4}}},
      {"steep, upwards", 1, 4, 0, 0, {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {1, 4}}},
      {"shallow, leftwards and up", 4, 0, 0, 1, {{4, 0}, {3, 0}, {2, 1}, {1, 1}, {0, 1}}},
      {"two thirds", 0, 0, 3, 2, {{0, 0}, {1, 1}, {2, 1}, {3, 2}}},
  };
  for (const LineCase& c : kCases) {
    Canvas canvas;
    canvas.line(kScreen, c.x0, c.y0, c.x1, c.y1, 4, kSolidLine, false, WriteMode::kCopy);
    EXPECT_EQ(pixelsOf(canvas, 4), c.pixels) << c.name;
  }
}

TEST(Canvas, ALineMovesOverAtTheExactMidpoint) {
  // x = 120.5 at y = 30: the line is in column 121 from row 30 on, drawn
  // either way.
  for (bool upwards : {false, true}) {
    Canvas canvas;
    if (upwards) {
      canvas.line(kScreen, 121, 50, 120, 10, 4, kSolidLine, false, WriteMode::kCopy);
    } else {
      canvas.line(kScreen, 120, 10, 121, 50, 4, kSolidLine, false, WriteMode::kCopy);
    }
    Points expected = rectangle({120, 10, 120, 29});
    expected.merge(rectangle({121, 30, 121, 50}));
    EXPECT_EQ(pixelsOf(canvas, 4), expected) << (upwards ? "upwards" : "downwards");
  }
}

TEST(Canvas, ThickLinesAreThreePixelsAcross) {
  Canvas wide;
  wide.line(kScreen, 27, 57, 605, 57, 4, kSolidLine, true, WriteMode::kCopy);
  EXPECT_EQ(pixelsOf(wide, 4), rectangle({27, 56, 605, 58}));
  Canvas high;
  high.line(kScreen, 100, 10, 100, 20, 4, kSolidLine, true, WriteMode::kCopy);
  EXPECT_EQ(pixelsOf(high, 4), rectangle({99, 10, 101, 20}));
}

TEST(Canvas, LinePatternsRunFromTheLowestBit) {
  const struct {
    LinePattern pattern;
    const char* along;  // 20 pixels from x = 10
  } kCases[] = {{0xFFFF, "####################"},
                {0xCCCC, "..##..##..##..##..##"},
                {0xFC78, "...####...######...#"},
                {0xF8F8, "...#####...#####...#"},
                {0x8001, "#..............##..."},
                {
                    0x0510,
                    "....#...#.#.........",
                }};
  for (const auto& c : kCases) {
    for (bool leftwards : {false, true}) {
      Canvas canvas;
      if (leftwards) {
        canvas.line(kScreen, 29, 5, 10, 5, 2, c.pattern, false, WriteMode::kCopy);
      } else {
        canvas.line(kScreen, 10, 5, 29, 5, 2, c.pattern, false, WriteMode::kCopy);
      }
      std::string along;
      for (int i = 0; i < 20; ++i)
        along += canvas.pixel(leftwards ? 29 - i : 10 + i, 5) ? '#' : '.';
      EXPECT_EQ(along, c.along) << std::hex << c.pattern << (leftwards ? " leftwards" : "");
    }
  }
}

TEST(Canvas, APatternRunsFromTheUpperEndOfALine) {
  // Pixel 0 of 0x0001 is the upper end, whichever end the line starts at.
  for (bool upwards : {false, true}) {
    Canvas canvas;
    if (upwards) {
      canvas.line(kScreen, 50, 30, 50, 5, 4, 0x0001, false, WriteMode::kCopy);
    } else {
      canvas.line(kScreen, 50, 5, 50, 30, 4, 0x0001, false, WriteMode::kCopy);
    }
    EXPECT_EQ(pixelsOf(canvas, 4), (Points{{50, 5}, {50, 21}})) << upwards;
  }
}

TEST(Canvas, ALineCutAtTheClipIsSteppedFromTheCut) {
  // As a DOS terminal clips: the end outside moves to the edge it crosses,
  // in integers (360 - 36 * 17 / 43 = 346 at row 216), and the line is
  // stepped anew from there, so its pixels inside differ from the whole
  // line's.
  const Rect clip{288, 36, 468, 216};
  for (bool outwards : {true, false}) {
    Canvas clipped;
    if (outwards) {
      clipped.line(clip, 324, 190, 360, 233, 6, kSolidLine, false, WriteMode::kCopy);
    } else {
      clipped.line(clip, 360, 233, 324, 190, 6, kSolidLine, false, WriteMode::kCopy);
    }
    Canvas cut;
    cut.line(kScreen, 324, 190, 346, 216, 6, kSolidLine, false, WriteMode::kCopy);
    EXPECT_EQ(pixelsOf(clipped, 6), pixelsOf(cut, 6)) << outwards;
  }
  Canvas whole;
  whole.line(kScreen, 324, 190, 360, 233, 6, kSolidLine, false, WriteMode::kCopy);
  Points wholeInside;
  for (const auto& [x, y] : pixelsOf(whole, 6)) {
    if (clip.contains(x, y)) wholeInside.insert({x, y});
  }
  Canvas cut;
  cut.line(kScreen, 324, 190, 346, 216, 6, kSolidLine, false, WriteMode::kCopy);
  EXPECT_NE(wholeInside, pixelsOf(cut, 6));

  // A line wholly outside draws nothing; one off the screen's corner stops
  // at its edge.
  Canvas outside;
  outside.line(clip, 0, 0, 100, 20, 6, kSolidLine, true, WriteMode::kCopy);
  EXPECT_TRUE(pixelsOf(outside, 6).empty());
  Canvas edge;
  edge.line(kScreen, 630, 340, 2000, 1000, 6, kSolidLine, true, WriteMode::kCopy);
  Points drawn = pixelsOf(edge, 6);
  EXPECT_FALSE(drawn.empty());
  EXPECT_EQ(drawn.begin()->first, 630);
  EXPECT_LE(drawn.rbegin()->first, 639);
}

TEST(Canvas, XorInvertsAndDrawingTwiceRestores) {
  Canvas canvas;
  canvas.fill(kScreen, {0, 0, 9, 0}, 5);
  canvas.line(kScreen, 0, 0, 19, 0, 15, kSolidLine, false, WriteMode::kXor);
  EXPECT_EQ(canvas.pixel(0, 0), 5 ^ 15);
  EXPECT_EQ(canvas.pixel(15, 0), 15);
  canvas.line(kScreen, 0, 0, 19, 0, 15, kSolidLine, false, WriteMode::kXor);
  EXPECT_EQ(canvas.pixel(0, 0), 5);
  EXPECT_EQ(canvas.pixel(15, 0), 0);
}

TEST(Canvas, ScrollUpMovesAnAreaAndClearsItsBottom) {
  Canvas canvas;
  canvas.fill(kScreen, {0, 0, 15, 15}, 3);
  canvas.fill(kScreen, {0, 8, 15, 15}, 12);
  canvas.scrollUp({0, 0, 7, 15}, 8, 1);
  Points moved = rectangle({0, 0, 7, 7});
  moved.merge(rectangle({8, 8, 15, 15}));
  EXPECT_EQ(pixelsOf(canvas, 12), moved);
  EXPECT_EQ(pixelsOf(canvas, 1), rectangle({0, 8, 7, 15}));
  EXPECT_EQ(pixelsOf(canvas, 3), rectangle({8, 0, 15, 7}));
}

TEST(Canvas, ACopiedImageIsPastedInEachOfThePutImageModes) {
  Canvas source;
  source.fill(kScreen, {10, 20, 12, 21}, 0b1010);          // a 3x2 image of colour 10 ...
  source.plot(kScreen, 12, 21, 0b0110, WriteMode::kCopy);  // ... with one pixel of 6
  Image image = source.copy({10, 20, 12, 21});
  ASSERT_EQ(image.width, 3);
  ASSERT_EQ(image.height, 2);
  EXPECT_EQ(image.pixels, (std::vector<uint8_t>{10, 10, 10, 10, 10, 6}));

  const struct {
    PasteMode mode;
    uint8_t ten, six;  // what 10 and 6 become on a screen of colour 0b1100
  } kCases[] = {
      {PasteMode::kCopy, 0b1010, 0b0110}, {PasteMode::kXor, 0b0110, 0b1010},
      {PasteMode::kOr, 0b1110, 0b1110},   {PasteMode::kAnd, 0b1000, 0b0100},
      {PasteMode::kNot, 0b0101, 0b1001},
  };
  for (const auto& c : kCases) {
    Canvas canvas;
    canvas.fill(kScreen, kScreen, 0b1100);
    canvas.paste(kScreen, 100, 200, image, c.mode);
    Canvas expected;
    expected.fill(kScreen, kScreen, 0b1100);
    expected.fill(kScreen, {100, 200, 102, 201}, c.ten);
    expected.plot(kScreen, 102, 201, c.six, WriteMode::kCopy);
    EXPECT_TRUE(screenColours(canvas) == screenColours(expected)) << static_cast<int>(c.mode);
  }
}

// Every primitive counts the pixels it sets or tries; once the count would
// pass the limit, nothing more is drawn: an area not at all, a line of
// pixels as far as the limit.
TEST(Canvas, NothingIsDrawnPastTheWorkLimit) {
  const Image dot{1, 1, {12}};
  const struct {
    const char* what;
    std::function<void(Canvas&)> draw;
    uint64_t work;
    Points drawn;          // in colour 12, within the limit
    Points drawnOneShort;  // with a limit one pixel short
  } kCases[] = {
      {"a pixel", [](Canvas& c) { c.plot(kScreen, 5, 5, 12, WriteMode::kCopy); }, 1, {{5, 5}}, {}},
      {"a pixel off the clip",
       [](Canvas& c) {
         c.plot({0, 0, 1, 1}, 5, 5, 12, WriteMode::kCopy);
       },
       1,
       {},
       {}},
      {"a bar",
       [](Canvas& c) {
         c.fill(kScreen, {5, 5, 9, 6}, 12);
       },
       10,
       rectangle({5, 5, 9, 6}),
       {}},
      {"a pattern",
       [](Canvas& c) {
         c.fillPattern(kScreen, {5, 5, 9, 6}, kSolid, 12, 0);
       },
       10,
       rectangle({5, 5, 9, 6}),
       {}},
      {"a line",
       [](Canvas& c) { c.line(kScreen, 5, 5, 9, 5, 12, kSolidLine, false, WriteMode::kCopy); }, 5,
       rectangle({5, 5, 9, 5}), rectangle({5, 5, 8, 5})},
      {"a paste",
       [&dot](Canvas& c) { c.paste(kScreen, 5, 5, dot, PasteMode::kCopy); },
       1,
       {{5, 5}},
       {}},
      {"a scroll",
       [](Canvas& c) {
         c.scrollUp({0, 0, 9, 9}, 1, 12);
       },
       100,
       rectangle({0, 9, 9, 9}),
       {}},
  };
  for (const auto& c : kCases) {
    for (uint64_t limit : {c.work, c.work - 1}) {
      SCOPED_TRACE(std::string(c.what) + ", limit " + std::to_string(limit));
      Canvas canvas;
      canvas.limitWork(limit);
      c.draw(canvas);
      const Points& drawn = limit < c.work ? c.drawnOneShort : c.drawn;
      EXPECT_EQ(canvas.pastWorkLimit(), limit < c.work);
      EXPECT_EQ(pixelsOf(canvas, 12), drawn);
      EXPECT_EQ(pixelsOf(canvas, 0).size() + drawn.size(), size_t{kScreenWidth * kScreenHeight});
      if (limit < c.work) {
        c.draw(canvas);
        EXPECT_EQ(pixelsOf(canvas, 12), drawn) << "and nothing after";
      }
    }
  }
}

TEST(Canvas, APastedImageIsCutAtTheClip) {
  Canvas source;
  source.fill(kScreen, {0, 0, 9, 9}, 5);
  Image image = source.copy({0, 0, 9, 9});
  Canvas canvas;
  canvas.paste({0, 0, 634, 345}, 630, 340, image, PasteMode::kCopy);
  EXPECT_EQ(pixelsOf(canvas, 5), rectangle({630, 340, 634, 345}));
  Canvas left;
  left.paste(kScreen, -5, -8, image, PasteMode::kCopy);
  EXPECT_EQ(pixelsOf(left, 5), rectangle({0, 0, 4, 1}));
}

}  // namespace
}  // namespace voxmere::preview
