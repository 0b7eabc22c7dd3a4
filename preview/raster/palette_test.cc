#include "preview/raster/palette.h"

#include <gtest/gtest.h>

namespace voxmere::preview {
namespace {

TEST(Palette, TheSixteenDefaultColours) {
  const Rgb kNamed[16] = {
      {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA},
      {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},  // black blue green cyan
      {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA},
      {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},  // red magenta brown light grey
      {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF},
      {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},  // dark grey, light blue green cyan
      {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF},
      {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},  // light red magenta, yellow, white
  };
  auto palette = defaultPalette();
  for (int entry = 0; entry < 16; ++entry) {
    EXPECT_EQ(egaColour(palette[entry]), kNamed[entry]) << "entry " << entry;
  }
}

TEST(Palette, EgaBits) {
  EXPECT_EQ(egaColour(0), (Rgb{0, 0, 0}));
  EXPECT_EQ(egaColour(0b000001), (Rgb{0, 0, 0xAA}));
  EXPECT_EQ(egaColour(0b001000), (Rgb{0, 0, 0x55}));
  EXPECT_EQ(egaColour(0b010010), (Rgb{0, 0xFF, 0}));
  EXPECT_EQ(egaColour(0b100000), (Rgb{0x55, 0, 0}));
  EXPECT_EQ(egaColour(63), (Rgb{0xFF, 0xFF, 0xFF}));
}

}  // namespace
}  // namespace voxmere::preview
