#include "preview/commands/button_commands.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "preview/interpreter/test_support.h"
#include "preview/raster/test_support.h"

namespace voxmere::preview {
namespace {

// A style "1B" with the flags (4 MegaNum digits) and flags2 (2) given:
// dynamic size, label in the centre, bevel 0 unless asked, label 14,
// shadow 0, bright 15, dark 8, surface 5, group 1, hot key colour 11,
// corner 7.
std::string style(const std::string& flags, const std::string& flags2 = "00",
                  const std::string& bevel = "00") {
  return "!|1B000002" + flags + bevel + "0E000F0805" + "01" + flags2 + "0B07000000\r\n";
}

TEST(ButtonCommands, APlainButtonFillsUpToOnePixelBeforeItsSecondCorner) {
  // (118,118)-(209,137): the surface x 118-208, y 118-136, as the terminal's.
  DrawnScene drawn = drawScene(style("0074") + "!|1U3A3A5T3T0000<><>\r\n");
  EXPECT_EQ(pixelsOf(drawn.last(), 5), rectangle({118, 118, 208, 136}));
}

TEST(ButtonCommands, WithoutAnImageTypeOrAClipboardNothingIsDrawn) {
  // Bevel and drop shadow, but neither plain nor icon nor clipboard.
  DrawnScene noType = drawScene(style("00F4", "00", "03") + "!|1U0A0A2T0T0000<>Label<>\r\n");
  EXPECT_EQ(pixelsOf(noType.last(), 0).size(), size_t{kScreenWidth * kScreenHeight});
  // A clipboard button before anything was clipped.
  DrawnScene noClipboard = drawScene(style("00E9", "00", "03") + "!|1U0A0A2T0T0000<>Label<>\r\n");
  EXPECT_EQ(pixelsOf(noClipboard.last(), 0).size(), size_t{kScreenWidth * kScreenHeight});
}

TEST(ButtonCommands, SelectedRadioAndCheckBoxButtonsAreInverted) {
  const std::string button = "!|1U0A0A1E1E0010<><>\r\n";  // selected
  // Radio (16384) and plain (256): 0CU8; a check box by flags2 1.
  for (const std::string& chosen : {style("0CU8") + button, style("0074", "01") + button}) {
    EXPECT_EQ(pixelsOf(drawScene(chosen).last(), 5 ^ 15), rectangle({10, 10, 49, 49})) << chosen;
  }
  // A plain button ignores the selected flag.
  EXPECT_EQ(pixelsOf(drawScene(style("0074") + button).last(), 5), rectangle({10, 10, 49, 49}));
}

TEST(ButtonCommands, AStampedButtonClipsItsImageWithoutItsLabel) {
  // Plain, bevel 2, stamp (64), drop shadow: the clipboard holds 44x44
  // pixels from (8,8); a clipboard button shows them at (100,100).
  DrawnScene drawn =
      drawScene(style("00O0", "00", "02") + "!|1U0A0A1E1E0000<>X<>\r\n!|1U2S2S00000000<><>\r\n");
  const Canvas& screen = drawn.last();
  for (int y = 0; y < 44; ++y) {
    for (int x = 0; x < 44; ++x) {
      uint8_t original = screen.pixel(8 + x, 8 + y), copy = screen.pixel(100 + x, 100 + y);
      if (original == 14 || original == 0) {
        EXPECT_EQ(copy, 5) << x << "," << y;  // the label and its shadow are no part of it
      } else {
        EXPECT_EQ(copy, original) << x << "," << y;
      }
    }
  }
}

TEST(ButtonCommands, ALabelKeepsItsDistanceFromTheBevelsSizeAsGiven) {
  // A label left of a plain bevelled button (256 + 512) at (100,10): its
  // cell 8 columns and the bevel's size left of the button, "OK" 16 wide.
  for (const auto& [bevel, x] : {std::pair{"00", 76}, {"01", 75}, {"03", 73}}) {
    std::string left = "!|1B00000100LC" + std::string(bevel) + "0E000F080501000B07000000\r\n";
    DrawnScene drawn = drawScene(left + "!|1U2S0A3W1E0000<>OK<>\r\n");
    Points label = pixelsOf(drawn.last(), 14);
    ASSERT_FALSE(label.empty()) << bevel;
    EXPECT_EQ(std::min_element(label.begin(), label.end())->first, x)
        << bevel;  // O from its first column
  }
}

TEST(ButtonCommands, TheHotKeyIsTheButtonsAsciiCode) {
  // A plain mouse button (1024) with the underline flag (2048): its hot key
  // 'K' (75, 23 in MegaNums) underlined in colour 11.
  std::string underline = style("02KG");
  DrawnScene drawn = drawScene(underline + "!|1U0A0A2T0T2300<>OK<>\r\n");
  Points hot = pixelsOf(drawn.last(), 11);
  ASSERT_FALSE(hot.empty());
  EXPECT_EQ(hot.size(), size_t{7});
  DrawnScene other = drawScene(underline + "!|1U0A0A2T0T2400<>OK<>\r\n");  // 'L'
  EXPECT_TRUE(pixelsOf(other.last(), 11).empty());
}

}  // namespace
}  // namespace voxmere::preview
