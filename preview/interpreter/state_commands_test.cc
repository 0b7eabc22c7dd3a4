#include "preview/commands/state_commands.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>

#include "preview/interpreter/test_support.h"
#include "preview/raster/test_support.h"

namespace voxmere::preview {
namespace {

using Palette = std::array<uint8_t, 16>;

// The default palette with entry `entry` set to `ega`.
Palette paletteWith(int entry, uint8_t ega) {
  Palette palette = defaultPalette();
  palette[entry] = ega;
  return palette;
}

// The pixels of `r` but those inside its edge.
Points ring(const Rect& r) {
  Points edge = rectangle(r);
  for (const auto& inside : rectangle({r.x0 + 1, r.y0 + 1, r.x1 - 1, r.y1 - 1})) edge.erase(inside);
  return edge;
}

// Each case sets some of the state and draws with it: the pixels of one
// colour, the palette and the skipped line after.
TEST(StateCommands, EachCommandSetsItsStateOrIsRefused) {
  Palette ascending;
  for (int i = 0; i < 16; ++i) ascending[i] = static_cast<uint8_t>(16 + i);
  const struct {
    const char* what;
    std::string commands;
    uint8_t colour;
    Points drawn;  // in `colour`
    Palette palette;
    std::string skipped;
  } kCases[] = {
      // s: eight rows from the top, the most significant bit on the left.
      {"a user pattern's first row is the top one",
       "!|s3K" + std::string(14, '0') + "0C|B00000707",
       12,
       {{0, 0}},
       defaultPalette(),
       ""},
      {"a user pattern's last row is the bottom one",
       "!|s" + std::string(14, '0') + "010C|B00000707",
       12,
       {{7, 7}},
       defaultPalette(),
       ""},
      {"a user pattern in a colour past 15", "!|s3K" + std::string(14, '0') + "0G|B00000707", 15,
       rectangle({0, 0, 7, 7}), defaultPalette(), "skipped 1 |s (out of range)"},
      {"a user pattern's row past 0xFF", "!|s74" + std::string(14, '0') + "0C|B00000707", 15,
       rectangle({0, 0, 7, 7}), defaultPalette(), "skipped 1 |s (out of range)"},
      // S: the fill styles 0-11 in colours 0-15.
      {"a fill style", "!|S010C|B00000101", 12, rectangle({0, 0, 1, 1}), defaultPalette(), ""},
      {"a fill style past 11", "!|S0C0C|B00000101", 15, rectangle({0, 0, 1, 1}), defaultPalette(),
       "skipped 1 |S (out of range)"},
      {"a fill colour past 15", "!|S010G|B00000101", 15, rectangle({0, 0, 1, 1}), defaultPalette(),
       "skipped 1 |S (out of range)"},
      // Q: the sixteen entries in order; a: one entry.
      {"a palette, entry 0 first", "!|Q0G0H0I0J0K0L0M0N0O0P0Q0R0S0T0U0V", 0, rectangle(kScreen),
       ascending, ""},
      {"a palette with an entry past 63", "!|Q0G0H0I0J0K0L0M0N0O0P0Q0R0S0T0U1S", 0,
       rectangle(kScreen), defaultPalette(), "skipped 1 |Q (out of range)"},
      {"one palette entry", "!|a0C09", 0, rectangle(kScreen), paletteWith(12, 9), ""},
      {"one palette entry past 15", "!|a0G09", 0, rectangle(kScreen), defaultPalette(),
       "skipped 1 |a (out of range)"},
      // c: the drawing colour 0-15.
      {"a drawing colour", "!|c0C|X0101", 12, {{1, 1}}, defaultPalette(), ""},
      {"a drawing colour past 15",
       "!|c0G|X0101",
       15,
       {{1, 1}},
       defaultPalette(),
       "skipped 1 |c (out of range)"},
      // =: a style of four, or a user pattern from its lowest bit; W: XOR.
      {"a user line pattern", "!|c0C|=04000F01|L00000F00", 12, rectangle({0, 0, 3, 0}),
       defaultPalette(), ""},
      {"a line style past 4", "!|c0C|=05000F01|L00000300", 12, rectangle({0, 0, 3, 0}),
       defaultPalette(), "skipped 1 |= (out of range)"},
      {"the XOR write mode of lines",
       "!|c0C|L01010101|W01|c0F|L01010101",
       3,
       {{1, 1}},
       defaultPalette(),
       ""},
      // v: the viewport, E its erasing.
      {"the viewport's erasing", "!|S010C|B00000303|v01010202|E", 12, ring({0, 0, 3, 3}),
       defaultPalette(), ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    DrawnScene drawn = drawScene(c.commands + "\r\n");
    EXPECT_EQ(pixelsOf(drawn.last(), c.colour), c.drawn);
    EXPECT_EQ(drawn.last().palette(), c.palette);
    EXPECT_EQ(drawn.skipped, c.skipped);
  }
}

}  // namespace
}  // namespace voxmere::preview
