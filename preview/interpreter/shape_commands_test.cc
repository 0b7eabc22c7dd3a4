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
      {"!|l030000050A\r\n", "skipped 1 |l (truncated)"},
      {"!|P03000005050A0A0\r\n", ""},  // the last number may have fewer digits
      {"!|l020000HRJZ\r\n", ""},
  };
  for (const auto& c : kCases) EXPECT_EQ(drawScene(c.scene).skipped, c.skipped) << c.scene;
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
