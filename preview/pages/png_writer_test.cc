#include "preview/pages/png_writer.h"

#include <gtest/gtest.h>

#include "preview/raster/test_support.h"

namespace voxmere::preview {
namespace {

uint32_t bigEndian(const std::string& bytes, size_t at) {
  auto b = [&](size_t i) { return static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + i])); };
  return b(0) << 24 | b(1) << 16 | b(2) << 8 | b(3);
}

Canvas drawnScreen() {
  Canvas canvas;
  canvas.fill(kScreen, {10, 20, 300, 200}, 7);
  canvas.fill(kScreen, {0, 349, 639, 349}, 15);
  canvas.plot(kScreen, 639, 0, 12, WriteMode::kCopy);
  canvas.setPaletteEntry(7, 0b011001);  // light grey made a light blue
  return canvas;
}

TEST(PngWriter, FourBitIndexedWithTheSixteenColours) {
  std::string png = encodePng(drawnScreen());
  ASSERT_GT(png.size(), 33u);
  EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1A\n");
  EXPECT_EQ(png.substr(12, 4), "IHDR");
  EXPECT_EQ(bigEndian(png, 16), 640u);
  EXPECT_EQ(bigEndian(png, 20), 350u);
  EXPECT_EQ(png[24], 4);  // bits per pixel
  EXPECT_EQ(png[25], 3);  // indexed colour
  size_t plte = png.find("PLTE");
  ASSERT_NE(plte, std::string::npos);
  EXPECT_EQ(bigEndian(png, plte - 4), 48u);  // 16 colours
}

TEST(PngWriter, DecodesToTheScreensColours) {
  Canvas screen = drawnScreen();
  std::string error;
  RgbImage decoded = decodePngColours(encodePng(screen), error);
  EXPECT_EQ(error, "");
  EXPECT_TRUE(decoded == screenColours(screen));
  EXPECT_EQ(decoded.pixels[20 * 640 + 10], (Rgb{0, 0x55, 0xFF}));
}

// Two pixels share a byte: each index on each side of it, and a last
// pixel alone in an odd row, come back as they went in.
TEST(PngWriter, EveryIndexOnEitherSideOfAByte) {
  for (int width : {1, 2, 17, 640}) {
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * 16);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>((i / 2 + i) % 16);
    PageImage page{width, 16, pixels.data(), {}};
    for (int i = 0; i < 16; ++i) {
      page.colours[i] = {static_cast<uint8_t>(i * 16), static_cast<uint8_t>(255 - i), 7};
    }
    std::string error;
    RgbImage decoded = decodePngColours(encodePng(page), error);
    EXPECT_EQ(error, "") << width;
    EXPECT_TRUE(decoded == pageColours(page)) << width;
  }
}

TEST(PngWriter, AnyPageSize) {
  std::vector<uint8_t> pixels(640 * 400, 3);
  pixels[399 * 640 + 639] = 14;
  PageImage page{640, 400, pixels.data(), {}};
  page.colours[3] = {1, 2, 3};
  page.colours[14] = {0xFF, 0xFF, 0x55};
  std::string error;
  RgbImage decoded = decodePngColours(encodePng(page), error);
  EXPECT_EQ(error, "");
  EXPECT_EQ(decoded.width, 640);
  EXPECT_EQ(decoded.height, 400);
  ASSERT_EQ(decoded.pixels.size(), 640u * 400);
  EXPECT_EQ(decoded.pixels[0], (Rgb{1, 2, 3}));
  EXPECT_EQ(decoded.pixels.back(), (Rgb{0xFF, 0xFF, 0x55}));
}

}  // namespace
}  // namespace voxmere::preview
