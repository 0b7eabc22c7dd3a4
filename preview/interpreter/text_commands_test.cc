#include "preview/commands/text_commands.h"

#include <gtest/gtest.h>

#include "preview/fonts/test_support.h"
#include "preview/interpreter/test_support.h"
#include "preview/raster/test_support.h"

namespace voxmere::preview {
namespace {

// `text` in font 0 with its cell at (x, y), in colour 14, on black.
Canvas font0At(std::initializer_list<std::tuple<int, int, const char*>> pieces) {
  Canvas canvas;
  TextPainter painter(testFonts());
  for (const auto& [x, y, text] : pieces) {
    painter.draw(canvas, kScreen, x, y, text, {0, false, 1}, 14, WriteMode::kCopy);
  }
  return canvas;
}

TEST(TextCommands, ATextBlocksLinesGoDownItsRegionCellByCell) {
  // The region (10,20)-(73,39): 64 wide, room for two lines of 8.
  DrawnScene drawn = drawScene("!|c0E|1T0A0K21130000|1t0one|1t0two|1t0three|1E\r\n");
  EXPECT_TRUE(screenColours(drawn.last()) ==
              screenColours(font0At({{10, 20, "one"}, {10, 28, "two"}})));
  EXPECT_EQ(drawn.skipped, "");
}

TEST(TextCommands, AJustifiedLineEndsAtTheRegionsRightEdge) {
  // 64 wide; "a bc d" has 32 pixels of words, so 32 spare for two gaps.
  DrawnScene drawn = drawScene("!|c0E|1T0A0K21130000|1t1a bc  d|1E\r\n");
  EXPECT_TRUE(screenColours(drawn.last()) ==
              screenColours(font0At({{10, 20, "a"}, {34, 20, "bc"}, {66, 20, "d"}})));
  // A line of one word stays at the left.
  DrawnScene one = drawScene("!|c0E|1T0A0K21130000|1t1word|1E\r\n");
  EXPECT_TRUE(screenColours(one.last()) == screenColours(font0At({{10, 20, "word"}})));
}

TEST(TextCommands, RegionTextIsHorizontalClippedToItsRegionAndNeedsOne) {
  DrawnScene vertical = drawScene("!|c0E|Y00010100|1T0A0K21130000|1t0one|1E\r\n");
  EXPECT_TRUE(screenColours(vertical.last()) == screenColours(font0At({{10, 20, "one"}})));
  // Wider than the region (10..25): cut at its edge.
  DrawnScene cut = drawScene("!|c0E|1T0A0K0P130000|1t0abc|1E\r\n");
  EXPECT_EQ(pixelsOf(cut.last(), 14), pixelsOf(font0At({{10, 20, "ab"}}), 14));
  // Without a region, or after its end: left out and counted.
  EXPECT_EQ(drawScene("!|1t0lost\r\n").skipped, "skipped 1 |1t (no text region)");
  EXPECT_EQ(drawScene("!|1T0A0K21130000|1E|1t0lost\r\n").skipped, "skipped 1 |1t (no text region)");
}

}  // namespace
}  // namespace voxmere::preview
