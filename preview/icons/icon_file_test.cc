#include "preview/icons/icon_file.h"

#include <gtest/gtest.h>

#include <string>

namespace voxmere::preview {
namespace {

// Little-endian 16-bit words and raw bytes, as an icon file holds them.
std::string words(int width, int height) {
  return {static_cast<char>((width - 1) & 0xFF), static_cast<char>((width - 1) >> 8),
          static_cast<char>((height - 1) & 0xFF), static_cast<char>((height - 1) >> 8)};
}

TEST(IconFile, FourPlanesPerRowIntensityFirst) {
  // 10x2: two bytes per plane and row. Row 0: pixel 0 is white (all four
  // planes), pixel 1 light red (intensity and red), pixel 9 blue. Row 1:
  // pixel 2 green, pixel 8 intensity alone (dark grey).
  std::string bytes = words(10, 2);
  bytes += std::string("\xC0\x00", 2);  // row 0, intensity: pixels 0, 1
  bytes += std::string("\xC0\x00", 2);  // red: pixels 0, 1
  bytes += std::string("\x80\x00", 2);  // green: pixel 0
  bytes += std::string("\x80\x40", 2);  // blue: pixels 0 and 9
  bytes += std::string("\x00\x80", 2);  // row 1, intensity: pixel 8
  bytes += std::string("\x00\x00", 2);  // red
  bytes += std::string("\x20\x00", 2);  // green: pixel 2
  bytes += std::string("\x00\x00", 2);  // blue
  bytes += std::string("\x00\x00", 2);  // BGI's reserved word, ignored
  std::string problem;
  std::optional<Image> image = readIcon(bytes, problem);
  ASSERT_TRUE(image) << problem;
  EXPECT_EQ(image->width, 10);
  EXPECT_EQ(image->height, 2);
  std::vector<uint8_t> expected(20, 0);
  expected[0] = 15;
  expected[1] = 12;
  expected[9] = 1;
  expected[10 + 2] = 2;
  expected[10 + 8] = 8;
  EXPECT_EQ(image->pixels, expected);
}

TEST(IconFile, AOnePixelIconAndTheLargestOne) {
  std::string problem;
  std::optional<Image> dot = readIcon(words(1, 1) + std::string("\x80\x80\x00\x80", 4), problem);
  ASSERT_TRUE(dot) << problem;
  EXPECT_EQ(dot->pixels, std::vector<uint8_t>{13});  // intensity, red, blue: light magenta

  std::string screen = words(640, 350) + std::string(350 * 4 * 80, '\xFF');
  std::optional<Image> whole = readIcon(screen, problem);
  ASSERT_TRUE(whole) << problem;
  EXPECT_EQ(whole->pixels, std::vector<uint8_t>(640 * 350, 15));
}

TEST(IconFile, MalformedFilesAreRefusedWithAReason) {
  const struct {
    const char* name;
    std::string bytes;
    const char* problem;
  } kCases[] = {
      {"empty", "", "shorter than an icon's header"},
      {"half a header", std::string("\x01\x00\x01", 3), "shorter than an icon's header"},
      {"rows missing", words(16, 3) + std::string(4 * 2 * 2, '\0'),
       "its 16x3 image needs 28 bytes, the file has 20"},
      {"one byte short", words(8, 1) + std::string(3, '\0'),
       "its 8x1 image needs 8 bytes, the file has 7"},
      {"wider than the screen", words(641, 1) + std::string(400, '\0'),
       "641x1 is larger than the screen"},
      {"huge", std::string("\xFF\xFF\xFF\xFF", 4), "65536x65536 is larger than the screen"},
  };
  for (const auto& c : kCases) {
    std::string problem;
    EXPECT_FALSE(readIcon(c.bytes, problem)) << c.name;
    EXPECT_EQ(problem, c.problem) << c.name;
  }
}

}  // namespace
}  // namespace voxmere::preview
