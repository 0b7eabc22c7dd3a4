#include "preview/fonts/stroke_font.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "preview/fonts/test_support.h"
#include "preview/raster/test_support.h"

namespace voxmere::preview {
namespace {

// The glyph's extent: lowest and highest y of its points.
std::pair<int, int> heightOf(const StrokeGlyph& glyph) {
  int top = 100, bottom = -100;
  for (const StrokePoint& point : glyph.points) {
    if (point == kPenUp) continue;
    top = std::min<int>(top, point.y);
    bottom = std::max<int>(bottom, point.y);
  }
  return {top, bottom};
}

TEST(StrokeFont, TheSubstitutesHaveCapitalsFromTopToBaseline) {
  for (const StrokeFont& font : testFonts().stroked) {
    EXPECT_EQ(font.origin(), StrokeFont::Origin::kHershey);
    const StrokeGlyph* h = font.glyph('H');
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(heightOf(*h), std::make_pair(-StrokeFont::kHersheyCapitals, 0));
    EXPECT_GT(h->advance, 0);
    EXPECT_GT(heightOf(*font.glyph('p')).second, 0);  // a descender
    EXPECT_TRUE(font.glyph(' ')->points.empty());
  }
}

TEST(StrokeFont, OnlyPrintableAscii) {
  const StrokeFont& font = testFonts().stroked[0];
  for (int byte : {0, 9, 31, 127, 128, 200, 255}) {
    EXPECT_EQ(font.glyph(static_cast<unsigned char>(byte)), nullptr) << byte;
  }
  EXPECT_NE(font.glyph('~'), nullptr);
}

// Two glyphs' worth of a Hershey file: space, then "!" written over two
// lines the way long glyphs are wrapped; the rest of the 95 repeat space.
std::string hersheyFile(const std::string& exclamation) {
  std::string file = "12345  1JZ\n" + exclamation;
  for (int i = 2; i < 95; ++i) file += "12345  1JZ\n";
  return file;
}

TEST(StrokeFont, ReadsGlyphsWrappedOverLines) {
  ScratchDirectory scratch;
  std::ofstream(scratch.file("font.jhf")) << hersheyFile("12345  6MWRFRT\r\n RRYSZ\r\n");
  std::string error;
  std::optional<StrokeFont> font =
      StrokeFont::loadHershey(diskFiles(), scratch.file("font.jhf"), error);
  ASSERT_TRUE(font) << error;
  const StrokeGlyph& glyph = *font->glyph('!');
  // Edges -5 and 5; x from the left edge, y from the baseline (row 9).
  EXPECT_EQ(glyph.advance, 10);
  EXPECT_EQ(glyph.points, (std::vector<StrokePoint>{{5, -21}, {5, -7}, kPenUp, {5, -2}, {6, -1}}));
}

TEST(StrokeFont, ClearErrors) {
  ScratchDirectory scratch;
  std::ofstream(scratch.file("short.jhf")) << "12345  1JZ\n12345 99MWRFRT\n";
  std::ofstream(scratch.file("text.jhf")) << "just some words\n";
  const struct {
    std::string path;
    const char* error;
  } kCases[] = {
      {scratch.file("missing.jhf"), "No such file or directory"},
      {scratch.file("text.jhf"), "not a Hershey font of printable ASCII (glyph 32)"},
      {scratch.file("short.jhf"), "not a Hershey font of printable ASCII (glyph 33)"},
      {scratch.path(), "is a folder, not read"},
  };
  for (const auto& c : kCases) {
    std::string error;
    EXPECT_FALSE(StrokeFont::loadHershey(diskFiles(), c.path, error)) << c.path;
    EXPECT_EQ(error, c.error) << c.path;
  }
}

}  // namespace
}  // namespace voxmere::preview
