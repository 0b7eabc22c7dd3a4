#include "preview/shapes.h"

#include <gtest/gtest.h>

#include "preview/test_support.h"

namespace voxmere::preview {
namespace {

const FillPattern kSolid = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
const Pen kThin{4, kSolidLine, false, WriteMode::kCopy};

// The pixels as offsets from (cx, cy).
Points around(const Points& points, int cx, int cy) {
  Points moved;
  for (const auto& [x, y] : points) moved.insert({x - cx, y - cy});
  return moved;
}

TEST(Shapes, ACirclesHeightIsItsRadiusTimesTheScreensAspect) {
  const struct {
    int radius, height;
  } kCases[] = {{0, 1}, {1, 1}, {2, 1}, {3, 2}, {10, 7}, {29, 22}, {40, 31}, {164, 127}};
  for (const auto& c : kCases) EXPECT_EQ(circleHeight(c.radius), c.height) << c.radius;
}

TEST(Shapes, SmallEllipsesPixelByPixel) {
  const struct {
    int rx, ry;
    Points pixels;
  } kCases[] = {
      {1, 1, {{0, -1}, {-1, 0}, {1, 0}, {0, 1}}},
      {2, 1, {{-1, -1}, {0, -1}, {1, -1}, {-2, 0}, {2, 0}, {-1, 1}, {0, 1}, {1, 1}}},
      {3, 0, {{-3, 0}, {-2, 0}, {-1, 0}, {0, 0}, {1, 0}, {2, 0}, {3, 0}}},
      {0, 2, {{0, -2}, {0, -1}, {0, 0}, {0, 1}, {0, 2}}},
  };
  for (const auto& c : kCases) {
    Canvas canvas;
    drawArc(canvas, kScreen, 50, 50, 0, 360, c.rx, c.ry, kThin);
    EXPECT_EQ(around(pixelsOf(canvas, 4), 50, 50), c.pixels) << c.rx << "x" << c.ry;
  }
}

TEST(Shapes, AnEllipseIsSymmetricAndEachPixelDrawnOnce) {
  Canvas copied, xored;
  drawArc(copied, kScreen, 300, 170, 0, 360, 150, 40, kThin);
  drawArc(xored, kScreen, 300, 170, 0, 360, 150, 40, {4, kSolidLine, false, WriteMode::kXor});
  Points drawn = around(pixelsOf(copied, 4), 300, 170);
  EXPECT_EQ(around(pixelsOf(xored, 4), 300, 170), drawn);  // none twice, where quadrants meet
  for (const auto& [x, y] : drawn) {
    EXPECT_TRUE(drawn.count({-x, y}) && drawn.count({x, -y})) << x << "," << y;
  }
  EXPECT_TRUE(drawn.count({150, 0}) && drawn.count({0, 40}));  // the ends of the axes
}

TEST(Shapes, ArcsRunCounterClockwiseFromTheFirstAngle) {
  auto arc = [](int start, int end) {
    Canvas canvas;
    drawArc(canvas, kScreen, 100, 100, start, end, 20, 20, kThin);
    return around(pixelsOf(canvas, 4), 100, 100);
  };
  Points quarter = arc(0, 90);  // three o'clock up to twelve: x >= 0, y <= 0
  ASSERT_FALSE(quarter.empty());
  for (const auto& [x, y] : quarter) EXPECT_TRUE(x >= 0 && y <= 0) << x << "," << y;
  EXPECT_TRUE(quarter.count({20, 0}) && quarter.count({0, -20}));
  Points wrapped = arc(270, 90);  // through three o'clock: the right half
  for (const auto& [x, y] : wrapped) EXPECT_GE(x, 0);
  EXPECT_TRUE(wrapped.count({0, 20}) && wrapped.count({0, -20}));
  EXPECT_TRUE(arc(45, 45).empty());
  EXPECT_EQ(arc(0, 360), arc(90, 450));
}

TEST(Shapes, TheEndsOfAnArcAreRoundedDown) {
  // 29 cos 36 = 23.46 and 22 sin 36 = 12.93: the end at (+23, -12); at 216
  // degrees (-23.46, -12.93) gives (-24, +13).
  EXPECT_EQ(arcPoint(324, 180, 36, 29, 22), (Point{347, 168}));
  EXPECT_EQ(arcPoint(324, 180, 216, 29, 22), (Point{300, 193}));
  EXPECT_EQ(arcPoint(100, 100, 0, 20, 10), (Point{120, 100}));
  EXPECT_EQ(arcPoint(100, 100, 90, 20, 10), (Point{100, 90}));
  EXPECT_EQ(arcPoint(100, 100, 180, 20, 10), (Point{80, 100}));
  EXPECT_EQ(arcPoint(100, 100, 270, 20, 10), (Point{100, 110}));
}

TEST(Shapes, APieSliceFillsBetweenItsArcAndCentre) {
  Canvas canvas;
  drawPieSlice(canvas, kScreen, 100, 100, 0, 90, 20, 20, {kSolid, 2}, kThin);
  Points fill = around(pixelsOf(canvas, 2), 100, 100);
  Points outline = around(pixelsOf(canvas, 4), 100, 100);
  for (const auto& [x, y] : fill)
    EXPECT_TRUE(x > 0 && y < 0 && x * x + y * y < 400) << x << "," << y;
  EXPECT_TRUE(fill.count({5, -5}));
  // The radii to the arc's ends: along the axes.
  for (int i = 0; i <= 20; ++i) EXPECT_TRUE(outline.count({i, 0}) && outline.count({0, -i})) << i;

  Canvas swapped;
  drawPieSlice(swapped, kScreen, 100, 100, 90, 0, 20, 20, {kSolid, 2}, kThin);
  EXPECT_TRUE(screenColours(swapped) == screenColours(canvas));
  Canvas none;
  drawPieSlice(none, kScreen, 100, 100, 30, 30, 20, 20, {kSolid, 2}, kThin);
  EXPECT_EQ(pixelsOf(none, 4), (Points{{100, 100}}));
  EXPECT_TRUE(pixelsOf(none, 2).empty());
}

TEST(Shapes, AFilledEllipseIsItsOutlineAroundTheFill) {
  Canvas canvas;
  drawFilledEllipse(canvas, kScreen, 60, 60, 12, 8, {kSolid, 2}, kThin);
  Canvas outline;
  drawArc(outline, kScreen, 60, 60, 0, 360, 12, 8, kThin);
  EXPECT_EQ(pixelsOf(canvas, 4), pixelsOf(outline, 4));
  // Row by row, everything between the outline's ends is filled.
  for (int y = 52; y <= 68; ++y) {
    int left = 100, right = -1;
    for (const auto& [x, py] : pixelsOf(outline, 4)) {
      if (py == y) left = std::min(left, x), right = std::max(right, x);
    }
    for (int x = left + 1; x < right; ++x) EXPECT_NE(canvas.pixel(x, y), 0) << x << "," << y;
  }
}

TEST(Shapes, PolygonsFillWhatIsInsideAnOddNumberOfTimes) {
  // Two overlapping squares as one polygon: their overlap is outside.
  std::vector<Point> twice = {{10, 10}, {30, 10}, {30, 30}, {10, 30}, {10, 10},
                              {20, 20}, {40, 20}, {40, 40}, {20, 40}, {20, 20}};
  Canvas canvas;
  drawFilledPolygon(canvas, kScreen, twice, {kSolid, 2}, {4, kSolidLine, false, WriteMode::kCopy});
  EXPECT_EQ(canvas.pixel(12, 17), 2);
  EXPECT_EQ(canvas.pixel(35, 33), 2);
  EXPECT_EQ(canvas.pixel(25, 25), 0);
  EXPECT_EQ(canvas.pixel(10, 20), 4);  // the outline over the fill

  // A row's fill runs from the left crossing, rounded down, to the right
  // one, rounded down, as on the terminal: at row 145 the left edge crosses
  // at x 2.56 and its line is at x 3, so x 2 is filled; at row 158 the right
  // edge crosses at 39.35 and its line is at 39, so x 40 is not.
  Canvas kite;
  drawFilledPolygon(kite, kScreen, {{2, 144}, {36, 154}, {72, 197}, {17, 171}}, {kSolid, 2},
                    {4, kSolidLine, false, WriteMode::kCopy});
  EXPECT_EQ(kite.pixel(2, 145), 2);
  EXPECT_EQ(kite.pixel(3, 145), 4);
  EXPECT_EQ(kite.pixel(40, 158), 0);

  Canvas triangle;
  drawFilledPolygon(triangle, kScreen, {{0, 0}, {8, 0}, {0, 8}}, {kSolid, 2},
                    {4, kSolidLine, false, WriteMode::kCopy});
  Points all = pixelsOf(triangle, 2);
  all.merge(pixelsOf(triangle, 4));
  Points expected;
  for (int y = 0; y <= 8; ++y) {
    for (int x = 0; x + y <= 8; ++x) expected.insert({x, y});
  }
  EXPECT_EQ(all, expected);
}

TEST(Shapes, BezierPointsAtEvenParameterSteps) {
  EXPECT_EQ(bezierPoints({0, 0}, {10, 0}, {20, 0}, {30, 0}, 3),
            (std::vector<Point>{{0, 0}, {10, 0}, {20, 0}, {30, 0}}));
  std::vector<Point> curve = bezierPoints({0, 100}, {0, 0}, {100, 0}, {100, 100}, 4);
  ASSERT_EQ(curve.size(), 5u);
  EXPECT_EQ(curve.front(), (Point{0, 100}));
  EXPECT_EQ(curve[2], (Point{50, 25}));  // t = 1/2: 1/8 p0 + 3/8 p1 + 3/8 p2 + 1/8 p3
  EXPECT_EQ(curve.back(), (Point{100, 100}));
  EXPECT_EQ(bezierPoints({1, 2}, {3, 4}, {5, 6}, {7, 8}, 1).size(), 2u);
}

TEST(Shapes, AFloodFillStopsAtItsBorderColour) {
  FloodScratch scratch;
  Canvas canvas;
  canvas.line(kScreen, 10, 10, 30, 10, 15, kSolidLine, false, WriteMode::kCopy);
  canvas.line(kScreen, 30, 10, 30, 30, 15, kSolidLine, false, WriteMode::kCopy);
  canvas.line(kScreen, 30, 30, 10, 30, 15, kSolidLine, false, WriteMode::kCopy);
  canvas.line(kScreen, 10, 30, 10, 10, 15, kSolidLine, false, WriteMode::kCopy);
  canvas.plot(kScreen, 20, 20, 9, WriteMode::kCopy);  // not the border: filled over
  EXPECT_EQ(floodFill(canvas, kScreen, 15, 15, 15, {kSolid, 2}, scratch), 19 * 19);
  EXPECT_EQ(pixelsOf(canvas, 2), rectangle({11, 11, 29, 29}));
  EXPECT_EQ(pixelsOf(canvas, 15).size(), 80u);

  // On the border colour: nothing. Again in a pattern: its phase is the
  // screen's, its clear bits the background.
  EXPECT_EQ(floodFill(canvas, kScreen, 10, 10, 15, {kSolid, 3}, scratch), 0);
  FillPattern dots = {0x80, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(floodFill(canvas, kScreen, 15, 15, 15, {dots, 5}, scratch), 19 * 19);
  EXPECT_EQ(pixelsOf(canvas, 5), (Points{{16, 16}, {24, 16}, {16, 24}, {24, 24}}));
  EXPECT_EQ(pixelsOf(canvas, 0).size(), size_t{kScreenWidth * kScreenHeight} - 80 - 4);
}

TEST(Shapes, AFloodFillLeaksThroughGapsButNotAtTheClipsEdgeColumns) {
  FloodScratch scratch;
  for (int gap : {0, 320, 639}) {
    Canvas canvas;
    canvas.fill(kScreen, {0, 100, 639, 100}, 15);
    canvas.plot(kScreen, gap, 100, 0, WriteMode::kCopy);
    floodFill(canvas, kScreen, 300, 50, 15, {kSolid, 2}, scratch);
    bool leaked = canvas.pixel(300, 200) == 2;
    EXPECT_EQ(leaked, gap == 320) << gap;
  }
  // The clip bounds the fill.
  Canvas clipped;
  EXPECT_EQ(floodFill(clipped, {100, 100, 109, 104}, 105, 102, 15, {kSolid, 2}, scratch), 50);
  EXPECT_EQ(pixelsOf(clipped, 2), rectangle({100, 100, 109, 104}));
  EXPECT_EQ(floodFill(clipped, {100, 100, 109, 104}, 5, 5, 15, {kSolid, 2}, scratch), 0);
}

}  // namespace
}  // namespace voxmere::preview
