#include "preview/commands/shape_commands.h"

#include <gtest/gtest.h>

#include "preview/interpreter/test_support.h"
#include "preview/raster/test_support.h"

namespace voxmere::preview {
namespace {

TEST(ShapeCommands, ShapesAreDrawnInTheViewportsCoordinates) {
  // A pixel, a circle and a polygon at the same viewport points, drawn once
  // with the viewport at (100,50) and once on a full-screen scene moved there.
  DrawnScene moved = drawScene("!|v2S1E HRJZ|c0C|X0505|C141407|P030000050A0A00\r\n");
  DrawnScene inViewport = drawScene("!|v2S1EHRJZ|c0C|X0505|C141407|P030000050A0A00\r\n");
  DrawnScene direct = drawScene("!|c0C|X2X1J|C3W2I07|P032S1E2X1O321E\r\n");
  EXPECT_TRUE(screenColours(inViewport.last()) == screenColours(direct.last()));
  EXPECT_EQ(moved.skipped, "skipped 1 |v (bad number)");
}

TEST(ShapeCommands, CurvesUseTheThicknessButNeitherPatternNorWriteMode) {
  DrawnScene styled = drawScene("!|c0C|=01000003|W01|C3G2Y0A|O5050000A0A05\r\n");
  DrawnScene plain = drawScene("!|c0C|=00000003|C3G2Y0A|O5050000A0A05\r\n");
  EXPECT_TRUE(screenColours(styled.last()) == screenColours(plain.last()));
  DrawnScene thin = drawScene("!|c0C|C3G2Y0A\r\n");
  EXPECT_GT(pixelsOf(plain.last(), 12).size(), 2 * pixelsOf(thin.last(), 12).size());
}

TEST(ShapeCommands, ACircleOfRadiusZero) {
  // Thin, the terminal draws it as radius 1; thick, not at all.
  DrawnScene thin = drawScene("!|c0C|C3G2Y00\r\n");
  EXPECT_EQ(pixelsOf(thin.last(), 12), (Points{{124, 105}, {123, 106}, {125, 106}, {124, 107}}));
  DrawnScene thick = drawScene("!|c0C|=00000003|C3G2Y00\r\n");
  EXPECT_TRUE(pixelsOf(thick.last(), 12).empty());
}

TEST(ShapeCommands, PolygonsCountTheirPoints) {
  const struct {
    const char* scene;
    const char* skipped;
  } kCases[] = {
      {"!|P0100000A0A\r\n", "skipped 1 |P (out of range)"},
      {"!|pE900000A0A\r\n", "skipped 1 |p (out of range)"},
      {"!|l030000050A\r\n", ""},                            // the third point as the list had it
      {"!|l0300000A\r\n", "skipped 1 |l (truncated)"},      // one point alone
      {"!|p030000050A0A\r\n", "skipped 1 |p (truncated)"},  // half a point
      {"!|P03000005050A0A0\r\n", ""},                       // the last number may have fewer digits
      {"!|l020000HRJZ\r\n", ""},
  };
  for (const auto& c : kCases) EXPECT_EQ(drawScene(c.scene).skipped, c.skipped) << c.scene;
}

TEST(ShapeCommands, APolygonCutShortTakesItsLastPointsFromTheListTheOnesBeforeLeft) {
  // The terminal keeps one list of points for P, p and l: a command whose
  // points stop at a whole point draws the list's later points as they
  // were (zero at first; a reset keeps them). `first`: (10,10), (100,10),
  // (100,60), (10,60), (50,90); the points given after it (200,100) and
  // (300,100).
  const std::string first = "!|l050A0A2S0A2S1O0A1O1E2I";
  const struct {
    const char* name;
    std::string scene, same;
  } kCases[] = {
      {"after a polyline", first + "|c0E|l055K2S8C2S\r\n", "!|c0E|l055K2S8C2S2S1O0A1O1E2I\r\n"},
      {"after a reset", first + "|*|c0E|P045K2S8C2S\r\n", "!|c0E|P045K2S8C2S2S1O0A1O\r\n"},
      {"first of all", "!|c0E|l045K2S8C2S\r\n", "!|c0E|l045K2S8C2S00000000\r\n"},
      // Half a point draws nothing but leaves its x, 120, in the list.
      {"after half a point", first + "|c01|l055K2S8C2S3C|c0E|P045K0A5K1O\r\n",
       "!|c0E|P045K0A5K1O3C1O0A1O\r\n"},
  };
  for (const auto& c : kCases) {
    DrawnScene drawn = drawScene(c.scene), expected = drawScene(c.same);
    EXPECT_EQ(pixelsOf(drawn.last(), 14), pixelsOf(expected.last(), 14)) << c.name;
    EXPECT_FALSE(pixelsOf(drawn.last(), 14).empty()) << c.name;
  }
}

TEST(ShapeCommands, NothingIsDrawnWhileTheViewportIsOff) {
  DrawnScene drawn = drawScene(
      "!|v00000000|c0C|X0505|C141407|A14140000B0|O141400B00A05|o14140A05|I1414005A0A"
      "|i1414005A0A05|Z00000A0A14141E1E05|P030000050A0A00|p030000050A0A00|l0200000A0A"
      "|F0505|F05050F\r\n");
  EXPECT_EQ(pixelsOf(drawn.last(), 0).size(), size_t{kScreenWidth * kScreenHeight});
  EXPECT_EQ(drawn.skipped, "skipped 1 |F (truncated)");
}

}  // namespace
}  // namespace voxmere::preview
