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

TEST(TextCommands, ATextBlocksLinesGoDownByTheTextsHeightAndThreeRows) {
  // The region (10,20)-(73,39): font 0's lines 8 high and 3 apart, the
  // third past the region's bottom drawn all the same.
  DrawnScene drawn = drawScene("!|c0E|1T0A0K21130000|1t0one|1t0two|1t0three|1E\r\n");
  EXPECT_TRUE(screenColours(drawn.last()) ==
              screenColours(font0At({{10, 20, "one"}, {10, 31, "two"}, {10, 42, "three"}})));
  EXPECT_EQ(drawn.skipped, "");
  // Size 2: 16 high.
  DrawnScene large = drawScene("!|c0E|Y00000200|1T0A0K21130000|1t0a|1t0b|1E\r\n");
  Canvas expected;
  TextPainter painter(testFonts());
  painter.draw(expected, kScreen, 10, 20, "a", {0, false, 2}, 14, WriteMode::kCopy);
  painter.draw(expected, kScreen, 10, 39, "b", {0, false, 2}, 14, WriteMode::kCopy);
  EXPECT_TRUE(screenColours(large.last()) == screenColours(expected));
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

TEST(TextCommands, RegionTextIsHorizontalUncutAndNeedsOne) {
  DrawnScene vertical = drawScene("!|c0E|Y00010100|1T0A0K21130000|1t0one|1E\r\n");
  EXPECT_TRUE(screenColours(vertical.last()) == screenColours(font0At({{10, 20, "one"}})));
  // Wider than the region (10..25): drawn whole past its edge.
  DrawnScene wide = drawScene("!|c0E|1T0A0K0P130000|1t0abc|1E\r\n");
  EXPECT_EQ(pixelsOf(wide.last(), 14), pixelsOf(font0At({{10, 20, "abc"}}), 14));
  // Without a region, or after its end: left out and counted.
  EXPECT_EQ(drawScene("!|1t0lost\r\n").skipped, "skipped 1 |1t (no text region)");
  EXPECT_EQ(drawScene("!|1T0A0K21130000|1E|1t0lost\r\n").skipped, "skipped 1 |1t (no text region)");
}

}  // namespace
}  // namespace voxmere::preview
