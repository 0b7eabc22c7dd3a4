#include "preview/commands/image_commands.h"

#include <gtest/gtest.h>

#include "preview/icons/test_support.h"
#include "preview/interpreter/test_support.h"
#include "preview/raster/test_support.h"
#include "runtime/memory_file_system.h"

namespace voxmere::preview {
namespace {

TEST(ImageCommands, TheClipboardIsPastedInEachMode) {
  // A 4x2 bar of colour 10 copied, then pasted on a bar of colour 12.
  const std::string scene = "!|S010A|B00000301|1C000003010|S010C|B0A0A1010|1P0A0A";
  const struct {
    const char* mode;
    uint8_t pasted;
  } kCases[] = {
      {"00", 10}, {"01", 0x0A ^ 0x0C}, {"02", 10 | 12}, {"03", 10 & 12}, {"04", 15 & ~10}};
  for (const auto& c : kCases) {
    DrawnScene drawn = drawScene(scene + c.mode + "0\r\n");
    Points expected = rectangle({10, 10, 13, 11});
    if (c.pasted == 10) expected.merge(rectangle({0, 0, 3, 1}));  // the bar copied
    EXPECT_EQ(pixelsOf(drawn.last(), c.pasted), expected) << c.mode;
    EXPECT_EQ(drawn.skipped, "") << c.mode;
  }
}

TEST(ImageCommands, PastesKeepToTheViewportAndTheScreen) {
  // The clipboard in viewport coordinates; a paste past the right edge is
  // not drawn at all, one past the viewport's edge is cut there.
  DrawnScene drawn = drawScene(
      "!|S010A|B00000909|1C000009090|v64646E6E|1P0000000|1P080800"
      "0|v00000000|1P00000000|v0000HRBH|1PHM0000000\r\n");
  Points expected = rectangle({0, 0, 9, 9});
  expected.merge(rectangle({220, 220, 229, 229}));
  expected.merge(rectangle({228, 228, 230, 230}));  // cut at the viewport's corner
  EXPECT_EQ(pixelsOf(drawn.last(), 10), expected);

  // Nothing on the clipboard, or a reset clearing it: no paste.
  EXPECT_TRUE(pixelsOf(drawScene("!|1P0A0A000\r\n").last(), 15).empty());
  EXPECT_TRUE(pixelsOf(drawScene("!|B00000909|1C000009090|*|1P0A0A000\r\n").last(), 15).empty());
  // Corners off the screen copy nothing.
  EXPECT_EQ(drawScene("!|1C0000HSHR0\r\n").skipped, "skipped 1 |1C (out of range)");
}

TEST(ImageCommands, CornersInAnyOrderCopyTheRectangleBetweenThem) {
  // The 4x2 bar of colour 10 at (0,0), copied from each pair of its
  // opposite corners in turn and pasted at (10,10).
  for (const char* corners : {"00000301", "03010000", "03000001", "00010300"}) {
    DrawnScene drawn =
        drawScene("!|S010A|B00000301|1C" + std::string(corners) + "0|S010C|1P0A0A000\r\n");
    Points expected = rectangle({0, 0, 3, 1});
    expected.merge(rectangle({10, 10, 13, 11}));
    EXPECT_EQ(pixelsOf(drawn.last(), 10), expected) << corners;
    EXPECT_EQ(drawn.skipped, "") << corners;
  }
}

TEST(ImageCommands, IconsAreLoadedFromTheLibraryAndPasted) {
  MemoryFileSystem files;
  files.addFile("CHESS.ICN", iconFileOf(3, 2, 9));
  IconLibrary icons(files, {"."});
  DrawnScene drawn = drawScene(
      "!|1I0A0A00010chess|1I141400010CHESS.ICN|1PZZ00000\r\n"
      "!|1IHP0000010CHESS.ICN|1IHQ0000010CHESS.ICN|1I000000010MISSING.ICN\r\n"
      "!|1I000000010../CHESS.ICN\r\n",
      &icons);
  // At x 637 the icon just fits; at 638 it would pass the screen's edge
  // and is not drawn at all.
  Points expected = rectangle({10, 10, 12, 11});
  expected.merge(rectangle({40, 40, 42, 41}));
  expected.merge(rectangle({637, 0, 639, 1}));
  EXPECT_EQ(pixelsOf(drawn.last(), 9), expected);
  EXPECT_EQ(drawn.skipped, "skipped 1 |1I (no icon MISSING.ICN), 1 |1I (not a bare DOS file name)");
}

TEST(ImageCommands, AnIconGoesToTheClipboardWhenAsked) {
  MemoryFileSystem files;
  files.addFile("DOT.ICN", iconFileOf(2, 2, 5));
  IconLibrary icons(files, {"."});
  DrawnScene drawn = drawScene("!|1I000000110DOT|1P1414000\r\n", &icons);
  Points expected = rectangle({0, 0, 1, 1});
  expected.merge(rectangle({40, 40, 41, 41}));
  EXPECT_EQ(pixelsOf(drawn.last(), 5), expected);
}

TEST(ImageCommands, WritingAnIconIsNeverDoneAndCounted) {
  MemoryFileSystem files;
  IconLibrary icons(files, {"."});
  DrawnScene drawn = drawScene("!|B00000909|1C000009090|1W0SAVED.ICN\r\n", &icons);
  EXPECT_EQ(drawn.skipped, "skipped 1 |1W");
  EXPECT_EQ(files.names(), std::vector<std::string>{});
}

TEST(ImageCommands, ButtonsShowTheClipboardOrAnIcon) {
  MemoryFileSystem files;
  files.addFile("FACE.ICN", iconFileOf(6, 4, 14));
  IconLibrary icons(files, {"."});
  // An icon button at (20,20): the icon is its face, whatever x1 and y1 say.
  DrawnScene iconButton = drawScene(
      "!|1B00000200"
      "3K"
      "000F000F0807000000000000\r\n!|1U0K0K10100000FACE<><>\r\n",
      &icons);
  EXPECT_EQ(pixelsOf(iconButton.last(), 14), rectangle({20, 20, 25, 23}));
  EXPECT_EQ(iconButton.skipped, "");

  // A plain button that stamps itself on the clipboard, then a clipboard
  // button showing it at (100,100).
  DrawnScene clipButton = drawScene(
      // flags 8W: plain, and the button stamped on the clipboard, without
      // its white label
      "!|1B00000200"
      "8W"
      "000F000A080A00000000000000\r\n!|1U0A0A0T0T0000<>I<>\r\n"
      "!|1B0000020001000F000F080700000000000000\r\n!|1U2S2S00000000<><>\r\n");
  Points label = pixelsOf(clipButton.last(), 15);
  ASSERT_FALSE(label.empty());
  for (const auto& [x, y] : label) EXPECT_TRUE(x < 30 && y < 30) << x << "," << y;
  Points pasted;
  for (const auto& point : pixelsOf(clipButton.last(), 10)) {
    if (point.first >= 100) pasted.insert(point);
  }
  EXPECT_EQ(pasted, rectangle({100, 100, 118, 118}));  // the face ends before (x1, y1)
}

}  // namespace
}  // namespace voxmere::preview
