#include "preview/commands/copy_region.h"

#include <gtest/gtest.h>

#include "preview/interpreter/test_support.h"
#include "preview/raster/test_support.h"

namespace voxmere::preview {
namespace {

// The marks each case copies: on row 10, pixels in columns 7, 8, 15, 16,
// 23 and 24 (the screen's memory holds 8 columns a byte: 0-7, 8-15 ...) in
// colour 12, over a screen of colour 1, and a viewport far from them.
const std::string kMarks =
    "!|S0101|B0000HR9P|c0C|X070A|X080A|X0F0A|X0G0A|X0N0A|X0O0A|v00000303\r\n";

Points marksAt(int row, std::initializer_list<int> columns) {
  Points points;
  for (int column : columns) points.insert({column, row});
  return points;
}

// 1G x0 y0 x1 y1 reserved destination: the band of rows y0-y1, its columns
// widened to whole bytes (x0 down to a multiple of 8, x1 up to one, which
// ends the band), copied to start at row `destination`, whatever the
// viewport; a band off the screen or going to its own row is not copied.
TEST(CopyRegion, ABandOfWholeBytesIsCopiedUpOrDown) {
  const struct {
    const char* what;
    std::string commands;
    Points copied;  // the marks added
    std::string skipped;
  } kCases[] = {
      {"columns 10-20: bytes 8-23", "!|1G0A0A0K0C0014", marksAt(40, {8, 15, 16, 23}), ""},
      {"columns 8-16: the byte at 16 ends it", "!|1G080A0G0C0014", marksAt(40, {8, 15}), ""},
      {"columns 7-23", "!|1G070A0N0C0014", marksAt(40, {7, 8, 15, 16, 23}), ""},
      {"columns 17-640: bytes 16-639", "!|1G0H0AHS0C0014", marksAt(40, {16, 23, 24}), ""},
      {"down, then up to row 0", "!|1G000A0O0C0014|1G00140O160000",
       [] {
         Points both = marksAt(40, {7, 8, 15, 16, 23});
         both.merge(marksAt(0, {7, 8, 15, 16, 23}));
         return both;
       }(),
       ""},
      {"to the screen's last rows", "!|1G000A0O0C009N", marksAt(347, {7, 8, 15, 16, 23}), ""},
      {"to its own row", "!|1G000A0O0C000A", {}, "skipped 1 |1G (out of range)"},
      {"past the screen's bottom", "!|1G000A0O0C009O", {}, "skipped 1 |1G (out of range)"},
      {"past the screen's right edge", "!|1G000AI00C0014", {}, "skipped 1 |1G (out of range)"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    DrawnScene drawn = drawScene(kMarks + c.commands + "\r\n");
    Points expected = marksAt(10, {7, 8, 15, 16, 23, 24});
    expected.merge(Points(c.copied));
    EXPECT_EQ(pixelsOf(drawn.last(), 12), expected);
    EXPECT_EQ(drawn.skipped, c.skipped);
  }
}

TEST(CopyRegion, ABarCopiedWhateverTheViewport) {
  // A bar at (14,10)-(20,12) copied to row 40: columns 8-23, rows 10-12.
  DrawnScene drawn = drawScene("!|S010C|B0E0A0K0C|v00000A0A|1G0E0A0K0C0014\r\n");
  Points expected = rectangle({14, 10, 20, 12});
  expected.merge(rectangle({14, 40, 20, 42}));
  EXPECT_EQ(pixelsOf(drawn.last(), 12), expected);
  EXPECT_EQ(drawn.skipped, "");
  // Nowhere to go, or off the screen: not copied, counted.
  EXPECT_EQ(drawScene("!|1G0000101000000|1G00001010009Q\r\n").skipped,
            "skipped 2 |1G (out of range)");
}

}  // namespace
}  // namespace voxmere::preview
