#include "preview/raster/shapes.h"

#include <gtest/gtest.h>

#include "preview/raster/test_support.h"

namespace voxmere::preview {
namespace {

const FillPattern kSolid = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
const Pen kThin{4, kSolidLine, false, WriteMode::kCopy};
const Pen kThick{4, kSolidLine, true, WriteMode::kCopy};

// The pixels as offsets from (cx, cy).
Points around(const Points& points, int cx, int cy) {
  Points moved;
  for (const auto& [x, y] : points) moved.insert({x - cx, y - cy});
  return moved;
}

// The pixels of a curve drawn at (cx, cy), as offsets with y counted
// upwards, so that they read as the first quadrant does.
Points curveOf(Radii radii, const Pen& pen = kThin, int start = 0, int end = 360, int cx = 300,
               int cy = 175) {
  Canvas canvas;
  drawArc(canvas, kScreen, cx, cy, start, end, radii, pen);
  Points upwards;
  for (const auto& [x, y] : pixelsOf(canvas, pen.colour)) upwards.insert({x - cx, cy - y});
  return upwards;
}

Points firstQuadrant(const Points& points) {
  Points quarter;
  for (const auto& [x, y] : points) {
    if (x >= 0 && y >= 0) quarter.insert({x, y});
  }
  return quarter;
}

TEST(Shapes, ACirclesHeightIsItsRadiusTimesTheScreensAspect) {
  const struct {
    int radius, height;
  } kCases[] = {{0, 0}, {1, 0}, {2, 1}, {3, 2}, {10, 7}, {29, 22}, {40, 31}, {49, 37}, {164, 127}};
  for (const auto& c : kCases) {
    EXPECT_EQ(circleRadii(c.radius), (Radii{c.radius, c.height})) << c.radius;
  }
}

TEST(Shapes, SmallEllipsesPixelByPixel) {
  // A zero radius is drawn as one pixel, as the terminal draws it.
  const Points kOneByOne = {{0, -1}, {-1, 0}, {1, 0}, {0, 1}};
  const struct {
    int rx, ry;
    Points pixels;
  } kCases[] = {
      {1, 1, kOneByOne},
      {0, 0, kOneByOne},
      {2, 1, {{-1, -1}, {0, -1}, {1, -1}, {-2, 0}, {2, 0}, {-1, 1}, {0, 1}, {1, 1}}},
      {2, 0, {{-1, -1}, {0, -1}, {1, -1}, {-2, 0}, {2, 0}, {-1, 1}, {0, 1}, {1, 1}}},
  };
  for (const auto& c : kCases) {
    Points drawn = curveOf(ellipseRadii(c.rx, c.ry));
    EXPECT_EQ(drawn, c.pixels) << c.rx << "x" << c.ry;
  }
}

TEST(Shapes, EachStepTakesThePixelWhereTheEquationErrsLess) {
  // In 29x10, x = 22 lies at y = 6.515 and x = 9 at y = 9.507: a midpoint
  // test would take the rows above, but the equation's error is smaller at
  // the rows below (0.0645 against 0.0655, 0.0937 against 0.0963). The
  // same holds for the tall ellipse column by row.
  Points wide = curveOf(ellipseRadii(29, 10));
  for (auto pixel : {std::pair{22, 6}, {9, 9}, {-22, -6}}) EXPECT_TRUE(wide.count(pixel));
  for (auto pixel : {std::pair{22, 7}, {9, 10}}) EXPECT_FALSE(wide.count(pixel));
  Points tall = curveOf(ellipseRadii(10, 29));
  for (auto pixel : {std::pair{6, 22}, {9, 9}}) EXPECT_TRUE(tall.count(pixel));
  for (auto pixel : {std::pair{7, 22}, {10, 9}}) EXPECT_FALSE(tall.count(pixel));
}

TEST(Shapes, ThinEllipsesFollowTheSquaredRatioOfTheirRadiiCutToHundredths) {
  // x^2 + y^2 * (rx^2 / ry^2 cut to hundredths) = rx^2, or the other way
  // round when taller than wide, stepping down on a tie in the flat part:
  // pixels of the first quadrant on the terminal's screen, and the ones
  // the exact equation would take instead.
  const struct {
    int rx, ry;
    Points has, hasNot;
  } kCases[] = {
      {29, 38, {{23, 24}, {29, 7}}, {{22, 24}, {28, 7}}},
      {36, 62, {{27, 42}, {31, 33}}, {{26, 42}, {30, 33}}},
      {31, 27, {{6, 27}}, {{6, 26}}},
      {49, 42, {{36, 28}}, {{36, 29}}},  // a tie between rows 28 and 29
  };
  for (const auto& c : kCases) {
    Points quadrant = firstQuadrant(curveOf(ellipseRadii(c.rx, c.ry)));
    for (const auto& pixel : c.has) EXPECT_TRUE(quadrant.count(pixel)) << c.rx << "x" << c.ry;
    for (const auto& pixel : c.hasNot) EXPECT_FALSE(quadrant.count(pixel)) << c.rx << "x" << c.ry;
  }
}

TEST(Shapes, AThinCirclesRowsFollowItsSquaredRatioCutToHundredths) {
  // x^2 + y^2 * ratio = r^2, the ratio r^2 / height^2 cut down to
  // hundredths: radius 60, height 46, 1.70 rather than 1.7013, so the
  // circle is 46.02 high in the middle rows, its top row staying 46; radius
  // 52, height 40, exactly 1.69. Row by row from the top, the rightmost
  // pixel of the first quadrant as on the terminal's screen.
  const struct {
    int radius;
    std::vector<int> rightmost;
  } kCircles[] = {
      {60, {8,  15, 19, 22, 25, 28, 30, 32, 34, 36, 38, 39, 41, 42, 43, 44,
            46, 47, 48, 49, 50, 50, 51, 52, 53, 53, 54, 55, 55, 56, 56, 57,
            57, 58, 58, 58, 59, 59, 59, 59, 59, 60, 60, 60, 60, 60, 60}},
      {52, {8,  14, 18, 21, 23, 26, 28, 30, 32, 33, 35, 36, 37, 38, 40, 41, 42, 43, 43, 44, 45,
            46, 46, 47, 48, 48, 49, 49, 50, 50, 50, 51, 51, 51, 51, 52, 52, 52, 52, 52, 52}},
  };
  for (const auto& c : kCircles) {
    const int height = static_cast<int>(c.rightmost.size()) - 1;
    Points expected;
    int previous = -1;
    for (int row = 0; row <= height; ++row) {
      int last = c.rightmost[row];
      for (int x = std::min(last, previous + 1); x <= last; ++x) expected.insert({x, height - row});
      previous = last;
    }
    EXPECT_EQ(firstQuadrant(curveOf(circleRadii(c.radius))), expected) << c.radius;
  }

  // Radius 57: where the terminal's circle steps a row later than one of
  // height 44 would (the midpoint one has (9, 43), (15, 42) and so on).
  Points circle = curveOf(circleRadii(57));
  for (auto pixel : {std::pair{9, 44}, {15, 43}, {19, 42}, {30, 38}, {37, 34}}) {
    EXPECT_TRUE(circle.count(pixel)) << pixel.first << "," << pixel.second;
  }
  // Radius 323, height 250: 250.69 high in the middle, still 250 at the top.
  Points big = curveOf(circleRadii(323), kThin, 0, 360, 5, 300);
  EXPECT_TRUE(big.count({0, 250}) && big.count({12, 250}) && big.count({323, 0}));
  EXPECT_FALSE(big.count({0, 251}));
}

TEST(Shapes, ThinCurvesAreSymmetricAndEachPixelDrawnOnce) {
  for (Radii radii : {ellipseRadii(150, 40), circleRadii(164), ellipseRadii(7, 30)}) {
    Canvas copied, xored;
    drawArc(copied, kScreen, 300, 170, 0, 360, radii, kThin);
    drawArc(xored, kScreen, 300, 170, 0, 360, radii, {4, kSolidLine, false, WriteMode::kXor});
    Points drawn = around(pixelsOf(copied, 4), 300, 170);
    EXPECT_EQ(around(pixelsOf(xored, 4), 300, 170), drawn) << radii.x;  // none twice
    for (const auto& [x, y] : drawn) {
      EXPECT_TRUE(drawn.count({-x, y}) && drawn.count({x, -y})) << x << "," << y;
    }
    EXPECT_TRUE(drawn.count({radii.x, 0}) && drawn.count({0, radii.y}));  // the ends of the axes
  }
}

TEST(Shapes, ArcsRunCounterClockwiseFromTheFirstAngle) {
  auto arc = [](int start, int end) { return curveOf(ellipseRadii(20, 20), kThin, start, end); };
  Points quarter = arc(0, 90);  // three o'clock up to twelve
  ASSERT_FALSE(quarter.empty());
  for (const auto& [x, y] : quarter) EXPECT_TRUE(x >= 0 && y >= 0) << x << "," << y;
  EXPECT_TRUE(quarter.count({20, 0}) && quarter.count({0, 20}));
  Points wrapped = arc(270, 90);  // through three o'clock: the right half
  for (const auto& [x, y] : wrapped) EXPECT_GE(x, 0);
  EXPECT_TRUE(wrapped.count({0, 20}) && wrapped.count({0, -20}));
  EXPECT_TRUE(arc(45, 45).empty());
  EXPECT_EQ(arc(0, 360), arc(90, 450));
  // Thick, equal angles draw the whole curve, as the terminal draws them
  // (a circle of radius 50 at 268 to 268 degrees: 797 pixels).
  EXPECT_EQ(curveOf(circleRadii(50), kThick, 268, 268), curveOf(circleRadii(50), kThick));
  EXPECT_EQ(curveOf(circleRadii(50), kThick, 268, 268).size(), 797u);
}

TEST(Shapes, AThinArcEndsAtTheRaysThroughItsEndPointsRoundedDown) {
  // Both points' parts are rounded down, as on the terminal's screen:
  // 246..21 of the circle of radius 18 starts at (-7.32, -11.88) taken as
  // (-8, -12), so (-8, -12) belongs and (-9, -11) does not; 216..72 on
  // 120x120 ends at (37.08, 114.13) taken as (37, 114), so (37, 114) at
  // 72.02 degrees belongs and (36, 114) does not.
  Points circle = curveOf(circleRadii(18), kThin, 246, 21);
  EXPECT_TRUE(circle.count({-8, -12}));
  EXPECT_FALSE(circle.count({-9, -11}));
  Points arc = curveOf(ellipseRadii(120, 120), kThin, 216, 72);
  EXPECT_TRUE(arc.count({37, 114}));
  EXPECT_FALSE(arc.count({36, 114}));
  // 36 degrees on 10x4 is (8.09, 2.35), taken as (8, 2): the pixel there
  // belongs though it lies at 32 degrees of the curve.
  Points flat = curveOf(ellipseRadii(10, 4), kThin, 36, 288);
  EXPECT_TRUE(flat.count({8, 2}));
  EXPECT_FALSE(flat.count({9, 2}));
  // 288 degrees on 136x136 is (42.03, -129.34), taken as (42, -130).
  Points low = curveOf(ellipseRadii(136, 136), kThin, 0, 288);
  EXPECT_TRUE(low.count({41, -130}));
  EXPECT_FALSE(low.count({42, -129}));
}

TEST(Shapes, TheEndsOfAnArcAreRoundedDown) {
  // 29 cos 36 = 23.46 and 22 sin 36 = 12.93: the end at (+23, -12); at 216
  // degrees (-23.46, -12.93) gives (-24, +13).
  Radii circle29 = circleRadii(29);
  EXPECT_EQ(arcPoint(324, 180, 36, circle29), (Point{347, 168}));
  EXPECT_EQ(arcPoint(324, 180, 216, circle29), (Point{300, 193}));
  EXPECT_EQ(arcPoint(100, 100, 0, ellipseRadii(20, 10)), (Point{120, 100}));
  EXPECT_EQ(arcPoint(100, 100, 90, ellipseRadii(20, 10)), (Point{100, 90}));
  EXPECT_EQ(arcPoint(100, 100, 180, ellipseRadii(20, 10)), (Point{80, 100}));
  EXPECT_EQ(arcPoint(100, 100, 270, ellipseRadii(20, 10)), (Point{100, 110}));
  // From the terminal's table of sines: sin 30 is exactly one half.
  EXPECT_EQ(arcPoint(100, 100, 30, ellipseRadii(144, 144)), (Point{224, 28}));
  EXPECT_EQ(arcPoint(100, 100, 150, ellipseRadii(144, 144)), (Point{-25, 28}));
}

TEST(Shapes, AThickArcIsThickLinesThroughThePointsOfEachDegree) {
  // Points rounded down put the thick circle half a pixel left of its
  // centre: three pixels across at 144 - 1 .. 144 + 1 at three o'clock,
  // where the point is exactly (144, 0), but 142..144 a few rows off it,
  // where 144 cos 1..4 degrees rounds down to 143, against -145..-143 on
  // the left all along.
  Points thick = curveOf(ellipseRadii(144, 144), kThick);
  auto across = [&](int y, int from, int to) {
    Points row;
    for (const auto& [x, py] : thick) {
      if (py == y && x >= from && x <= to) row.insert({x, py});
    }
    return row;
  };
  EXPECT_EQ(across(0, 130, 150), (Points{{143, 0}, {144, 0}, {145, 0}}));
  EXPECT_EQ(across(-5, 130, 150), (Points{{142, -5}, {143, -5}, {144, -5}}));
  EXPECT_EQ(across(0, -150, -130), (Points{{-145, 0}, {-144, 0}, {-143, 0}}));
  EXPECT_EQ(across(-5, -150, -130), (Points{{-145, -5}, {-144, -5}, {-143, -5}}));
  // Each degree's point is on the line, with the rows above and below it
  // where the line runs flat.
  for (int angle = 0; angle < 360; ++angle) {
    Point p = arcPoint(300, 175, angle, ellipseRadii(144, 144));
    EXPECT_TRUE(thick.count({p.x - 300, 175 - p.y})) << angle;
  }
  // A thick arc runs from its start point to its end point, both included.
  Points part = curveOf(ellipseRadii(40, 30), kThick, 0, 90);
  EXPECT_TRUE(part.count({40, 0}) && part.count({0, 30}));
  for (const auto& [x, y] : part) EXPECT_TRUE(x >= -1 && y >= -1) << x << "," << y;
}

TEST(Shapes, ThickCurvesWithoutARadius) {
  // Nothing at all without any radius; with one radius of one pixel, the
  // thick lines between the points of a line three pixels high.
  EXPECT_TRUE(curveOf(ellipseRadii(0, 0), kThick).empty());
  EXPECT_TRUE(curveOf(circleRadii(0), kThick).empty());
  Points block = rectangle({-1, -1, 1, 1});
  EXPECT_EQ(curveOf(circleRadii(1), kThick), block);  // height 0
  EXPECT_EQ(curveOf(ellipseRadii(1, 0), kThick), block);
}

TEST(Shapes, APieSliceFillsBetweenItsArcAndCentre) {
  Canvas canvas;
  drawPieSlice(canvas, kScreen, 100, 100, 0, 90, ellipseRadii(20, 20), {kSolid, 2}, kThin);
  Points fill = around(pixelsOf(canvas, 2), 100, 100);
  Points outline = around(pixelsOf(canvas, 4), 100, 100);
  for (const auto& [x, y] : fill)
    EXPECT_TRUE(x > 0 && y < 0 && x * x + y * y < 400) << x << "," << y;
  EXPECT_TRUE(fill.count({5, -5}));
  // The radii to the arc's ends: along the axes.
  for (int i = 0; i <= 20; ++i) EXPECT_TRUE(outline.count({i, 0}) && outline.count({0, -i})) << i;

  Canvas swapped;
  drawPieSlice(swapped, kScreen, 100, 100, 90, 0, ellipseRadii(20, 20), {kSolid, 2}, kThin);
  EXPECT_TRUE(screenColours(swapped) == screenColours(canvas));
  Canvas none;
  drawPieSlice(none, kScreen, 100, 100, 30, 30, ellipseRadii(20, 20), {kSolid, 2}, kThin);
  EXPECT_EQ(pixelsOf(none, 4), (Points{{100, 100}}));
  EXPECT_TRUE(pixelsOf(none, 2).empty());
  // Thick, three pixels of a column, as on the terminal.
  Canvas thickNone;
  drawPieSlice(thickNone, kScreen, 100, 100, 30, 30, ellipseRadii(20, 20), {kSolid, 2}, kThick);
  EXPECT_EQ(pixelsOf(thickNone, 4), rectangle({100, 99, 100, 101}));
}

TEST(Shapes, APieSlicesFillReachesPastItsSides) {
  // 72..108 on 29x29: the sides end at (8, 27) and (-9, 27), but the fill
  // runs to the edges through (9, 27) and (-9, 27), each row's x stepped
  // from the upper end and rounded towards it: one pixel past the right
  // side in most rows, past the left one every third row.
  Canvas canvas;
  drawPieSlice(canvas, kScreen, 300, 175, 72, 108, ellipseRadii(29, 29), {kSolid, 2}, kThin);
  Points fill = around(pixelsOf(canvas, 2), 300, 175);
  Points outline = around(pixelsOf(canvas, 4), 300, 175);
  EXPECT_TRUE(outline.count({8, -27}) && outline.count({-9, -27}));
  EXPECT_TRUE(fill.count({9, -27}) && fill.count({1, -1}) && fill.count({5, -13}));
  EXPECT_TRUE(fill.count({-9, -25}) && fill.count({-1, -1}));
  EXPECT_FALSE(fill.count({10, -27}) || fill.count({-10, -25}) || fill.count({-9, -26}));
}

TEST(Shapes, AThickPieSliceOutlinesItsCurveWithAPen) {
  // The arc of a thick slice is its thin curve with a pen three pixels
  // across: across the rows on the top run of a circle of radius 29
  // (height 22, top run x -6..6), so rows 21 to 23 above the centre there.
  Canvas canvas;
  drawPieSlice(canvas, kScreen, 300, 175, 36, 216, circleRadii(29), {kSolid, 2}, kThick);
  Points outline = around(pixelsOf(canvas, 4), 300, 175);
  for (int x = -6; x <= 6; ++x) {
    for (int y = -23; y <= -21; ++y) EXPECT_TRUE(outline.count({x, y})) << x << "," << y;
    EXPECT_FALSE(outline.count({x, -24}));
  }
  // (23, 13) above the centre is the first pixel of the steep part but was
  // reached by a step along the row from (22, 14): its pen runs across the
  // row, so (23, 14) is drawn and (24, 13) is not.
  EXPECT_TRUE(outline.count({23, -14}));
  EXPECT_FALSE(outline.count({24, -13}));
}

TEST(Shapes, AFilledEllipseIsItsOutlineAroundTheFill) {
  Canvas canvas;
  drawFilledEllipse(canvas, kScreen, 60, 60, ellipseRadii(12, 8), {kSolid, 2}, kThin);
  Canvas outline;
  drawArc(outline, kScreen, 60, 60, 0, 360, ellipseRadii(12, 8), kThin);
  EXPECT_EQ(pixelsOf(canvas, 4), pixelsOf(outline, 4));
  // Row by row, everything between the outline's ends is filled.
  for (int y = 52; y <= 68; ++y) {
    int left = 100, right = -1;
    for (const auto& [x, py] : pixelsOf(outline, 4)) {
      if (py == y) left = std::min(left, x), right = std::max(right, x);
    }
    for (int x = left + 1; x < right; ++x) EXPECT_NE(canvas.pixel(x, y), 0) << x << "," << y;
  }

  // A thick outline is the thick oval's, thick lines through each whole
  // degree's point, as on the terminal: 60x40 at (80, 60) has only its
  // topmost point in row 19, with the fill's colour right below it.
  Canvas thick;
  drawFilledEllipse(thick, kScreen, 80, 60, ellipseRadii(60, 40), {kSolid, 2}, kThick);
  Canvas thickOutline;
  drawArc(thickOutline, kScreen, 80, 60, 0, 360, ellipseRadii(60, 40), kThick);
  EXPECT_EQ(pixelsOf(thick, 4), pixelsOf(thickOutline, 4));
  EXPECT_EQ(pixelsOf(thick, 4).count({79, 19}) + pixelsOf(thick, 4).count({81, 19}), 0u);
  EXPECT_EQ(thick.pixel(80, 19), 4);
  EXPECT_EQ(thick.pixel(85, 23), 2);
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

  // Edges running down to the right are crossed at x rounded down: at row
  // 145 the left edge crosses at x 2.56 and its line is at x 3, so x 2 is
  // filled; at row 158 the right edge crosses at 39.35 and its line is at
  // 39, so x 40 is not.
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

TEST(Shapes, APolygonsRowsRunBetweenCrossingsRoundedTowardsEachEdgesUpperEnd) {
  // As the terminal fills (50,10) (100,100) (10,100) in colour 0 over
  // colour 1: no outline, the left edge (down to the left) crossed at x
  // rounded up, the right one rounded down, the bottom row left out. Rows
  // measured on its screen, each row's first and last pixel, and the count.
  Canvas canvas;
  canvas.fill(kScreen, kScreen, 1);
  drawFilledPolygon(canvas, kScreen, {{50, 10}, {100, 100}, {10, 100}}, {kSolid, 2},
                    {0, kSolidLine, false, WriteMode::kCopy});
  const struct {
    int y, first, last;
  } kRows[] = {{10, 50, 50}, {11, 50, 50}, {12, 50, 51}, {19, 46, 55}, {55, 30, 75}, {99, 11, 99}};
  for (const auto& row : kRows) {
    EXPECT_EQ(canvas.pixel(row.first - 1, row.y), 1) << row.y;
    EXPECT_EQ(canvas.pixel(row.first, row.y), 2) << row.y;
    EXPECT_EQ(canvas.pixel(row.last, row.y), 2) << row.y;
    EXPECT_EQ(canvas.pixel(row.last + 1, row.y), 1) << row.y;
  }
  EXPECT_EQ(pixelsOf(canvas, 2).size(), 4015u);
  EXPECT_TRUE(pixelsOf(canvas, 0).empty());

  // In another colour the outline comes over the fill, and where an edge
  // runs down to the left on the right, the fill reaches past its line: in
  // (120,10) (200,10) (174,100) row 12 crosses the right edge at 199.42.
  Canvas outlined;
  drawFilledPolygon(outlined, kScreen, {{120, 10}, {200, 10}, {174, 100}}, {kSolid, 2}, kThin);
  EXPECT_EQ(outlined.pixel(199, 12), 4);
  EXPECT_EQ(outlined.pixel(200, 12), 2);
  EXPECT_EQ(outlined.pixel(201, 12), 0);
  EXPECT_EQ(outlined.pixel(120, 11), 2);  // the left edge's x 120.6, its line at 121
  EXPECT_EQ(outlined.pixel(121, 11), 4);
}

TEST(Shapes, BezierCurvesStepAsTheTerminalsArithmeticDoes) {
  // Two straight curves on the terminal's screen: the running sum of the
  // parameter and the points cut down put three pixels of the column x 328
  // in x 327, and two of the row y 11 in y 10.
  const struct {
    Point p0, p1, p2, p3;
    int segments;
    Points pixels;
  } kCurves[] = {{{328, 182},
                  {328, 189},
                  {328, 196},
                  {328, 203},
                  7,
                  [] {
                    Points column = rectangle({328, 182, 328, 203});
                    for (int y = 189; y <= 191; ++y)
                      column.erase({328, y}), column.insert({327, y});
                    return column;
                  }()},
                 {{15, 11}, {18, 11}, {21, 11}, {24, 11}, 13, [] {
                    Points row = rectangle({15, 11, 24, 11});
                    row.insert({{17, 10}, {21, 10}});
                    return row;
                  }()}};
  for (const auto& c : kCurves) {
    Canvas canvas;
    drawPolyline(canvas, kScreen, bezierPoints(c.p0, c.p1, c.p2, c.p3, c.segments), false, kThin);
    EXPECT_EQ(pixelsOf(canvas, 4), c.pixels) << c.p0.x << "," << c.p0.y;
  }

  // The curve ends at its end point whether the sum of 99 steps stops a
  // hair below 1 (its own last point a pixel short) or 20 steps pass 1
  // (no point of its own there).
  std::vector<Point> below = bezierPoints({159, 65}, {91, 166}, {135, 7}, {119, 63}, 99);
  ASSERT_EQ(below.size(), 102u);
  EXPECT_EQ(below[100], (Point{119, 62}));
  EXPECT_EQ(below[101], (Point{119, 63}));
  std::vector<Point> past = bezierPoints({22, 300}, {69, 306}, {140, 303}, {92, 191}, 20);
  ASSERT_EQ(past.size(), 22u);
  EXPECT_EQ(past[20], (Point{98, 206}));
  EXPECT_EQ(past[21], (Point{92, 191}));

  // It starts with a step from its start point to itself, which a thick
  // pen draws as a thick line of no length: three pixels of a column.
  std::vector<Point> start = bezierPoints({100, 100}, {100, 150}, {150, 200}, {200, 200}, 10);
  EXPECT_EQ(start[0], (Point{100, 100}));
  EXPECT_EQ(start[1], (Point{100, 100}));
  Canvas thick;
  drawPolyline(thick, kScreen, start, false, kThick);
  EXPECT_EQ(thick.pixel(100, 99), 4);  // as on the terminal
  EXPECT_EQ(thick.pixel(99, 99), 0);

  // A segment count of 0 is drawn as 200, as the terminal draws it.
  EXPECT_EQ(bezierPoints({10, 10}, {300, 170}, {20, 150}, {150, 40}, 0),
            bezierPoints({10, 10}, {300, 170}, {20, 150}, {150, 40}, 200));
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

// A box of border colour 15 at (x, y) whose rows are open (colour `inside`)
// over the given column ranges, row by row from its top.
Canvas boxOfRows(int x, int y, uint8_t inside,
                 const std::vector<std::vector<std::pair<int, int>>>& rows) {
  Canvas canvas;
  canvas.fill(kScreen, {x, y, x + 63, y + static_cast<int>(rows.size()) + 1}, 15);
  for (size_t row = 0; row < rows.size(); ++row) {
    for (auto [from, to] : rows[row]) {
      canvas.fill(kScreen,
                  {x + from, y + 1 + static_cast<int>(row), x + to, y + 1 + static_cast<int>(row)},
                  inside);
    }
  }
  return canvas;
}

// A canvas with the inside of a box of border colour 15 in `inside`.
Canvas boxed(const Rect& box, uint8_t inside) {
  Canvas canvas;
  canvas.fill(kScreen, grow(box, 1), 15);
  canvas.fill(kScreen, box, inside);
  return canvas;
}

TEST(Shapes, AFloodFillTakesPixelsThatShowWhatItPaintsForFilled) {
  // As on the terminal, in a box of colour 1: a border row at y 56 with a
  // one-pixel hole at x 50. A hole in the fill's colour 4 lets a solid fill
  // of colour 4 no further (it passes for filled); one in colour 2 does. A
  // span on a row runs through such a pixel all the same.
  FloodScratch scratch;
  const Rect kBox{9, 9, 102, 102};
  for (uint8_t hole : {4, 2}) {
    Canvas canvas = boxed(kBox, 1);
    canvas.fill(kScreen, {9, 56, 102, 56}, 15);
    canvas.plot(kScreen, 50, 56, hole, WriteMode::kCopy);
    floodFill(canvas, kScreen, 50, 30, 15, {kSolid, 4}, scratch);
    EXPECT_EQ(canvas.pixel(50, 80), hole == 4 ? 1 : 4) << int{hole};
  }
  Canvas column = boxed(kBox, 1);
  column.fill(kScreen, {56, 9, 56, 102}, 15);
  column.plot(kScreen, 56, 50, 4, WriteMode::kCopy);
  floodFill(column, kScreen, 30, 50, 15, {kSolid, 4}, scratch);
  EXPECT_EQ(column.pixel(80, 90), 4);

  // Only rows the fill paints something in: the lines pattern in colour 4
  // over colour 4, from an empty row of the pattern, paints that row and
  // the next (50 and 51) and stops at the rows it would paint all in 4;
  // close dots over colour 0 fill the whole box, their empty rows too.
  const FillPattern kLines = {0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 0, 0};
  Canvas same = boxed({111, 11, 199, 99}, 4);
  EXPECT_EQ(floodFill(same, kScreen, 150, 50, 15, {kLines, 4}, scratch), 2 * 89);
  EXPECT_EQ(pixelsOf(same, 4).size(), size_t{89 * 87});
  const FillPattern kCloseDots = {0x88, 0, 0x22, 0, 0x88, 0, 0x22, 0};
  Canvas black = boxed({11, 11, 99, 99}, 0);
  EXPECT_EQ(floodFill(black, kScreen, 50, 50, 15, {kCloseDots, 4}, scratch), 89 * 89);
}

TEST(Shapes, AFloodFillSpanThatPaintsOnlyColourZeroNeverLooksBack) {
  // From the seed's row (x 131-150) down to a wide row (101-162) and back
  // up into a pocket (101-119) beside the seed's row: the terminal fills
  // the pocket unless the wide row paints nothing but colour 0, with fill
  // colour 0 or an empty row of the pattern.
  const std::vector<std::vector<std::pair<int, int>>> kRows = {
      {{1, 19}}, {{1, 19}}, {{1, 19}}, {{1, 19}, {31, 50}}, {{1, 62}}};
  const FillPattern kLines = {0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 0, 0};
  const struct {
    int top;
    Fill fill;
    bool pocketFilled;
  } kCases[] = {
      {100, {kSolid, 4}, true},  {100, {kSolid, 0}, false}, {100, {kLines, 4}, true},
      {101, {kLines, 4}, false}, {103, {kLines, 4}, true},
  };
  FloodScratch scratch;
  for (const auto& c : kCases) {
    Canvas canvas = boxOfRows(100, c.top, 1, kRows);
    floodFill(canvas, kScreen, 140, c.top + 4, 15, c.fill, scratch);
    EXPECT_NE(canvas.pixel(130, c.top + 5), 1) << c.top;  // the wide row, filled
    bool pocketFilled = false;
    for (int y = c.top + 1; y <= c.top + 4; ++y) pocketFilled |= canvas.pixel(110, y) != 1;
    EXPECT_EQ(pocketFilled, c.pocketFilled) << c.top << " " << int{c.fill.colour};
  }
}

}  // namespace
}  // namespace voxmere::preview
