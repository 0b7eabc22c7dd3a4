#include "preview/fonts/bgi_font.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "preview/fonts/test_font_file.h"

namespace voxmere::preview {
namespace {

using Op = BgiTestFont::Op;

TEST(BgiFont, ReadsStrokesWidthsAndTheFirstCharacter) {
  BgiTestFont file;
  file.first = 'A';
  // A: up from the origin, a bar; the y of the file goes upwards.
  file.glyphs.push_back({9,
                         {{Op::kMove, 1, 0},
                          {Op::kDraw, 4, 7},
                          {Op::kDraw, 7, 0},
                          {Op::kMove, 2, 3},
                          {Op::kScan, 5, 5},
                          {Op::kDraw, 6, 3}}});
  // B: a draw without a move starts at the origin; negative coordinates.
  file.glyphs.push_back({3, {{Op::kDraw, -2, -3}}});
  std::string error;
  std::optional<StrokeFont> font = readBgiFont(file.bytes(), error);
  ASSERT_TRUE(font) << error;
  EXPECT_EQ(font->origin(), StrokeFont::Origin::kBgi);
  const StrokeGlyph* a = font->glyph('A');
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->advance, 9);
  EXPECT_EQ(a->points,
            (std::vector<StrokePoint>{{1, 0}, {4, -7}, {7, 0}, kPenUp, {2, -3}, {6, -3}}));
  const StrokeGlyph* b = font->glyph('B');
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->advance, 3);
  EXPECT_EQ(b->points, (std::vector<StrokePoint>{{0, 0}, {-2, 3}}));
  EXPECT_EQ(font->glyph('@'), nullptr);
  EXPECT_EQ(font->glyph('C'), nullptr);
}

TEST(BgiFont, CoordinatesAreSevenBitsSigned) {
  BgiTestFont file;
  file.glyphs.push_back({1, {{Op::kMove, 63, -64}, {Op::kDraw, -64, 63}}});
  std::string error;
  std::optional<StrokeFont> font = readBgiFont(file.bytes(), error);
  ASSERT_TRUE(font) << error;
  EXPECT_EQ(font->glyph(file.first)->points, (std::vector<StrokePoint>{{63, 64}, {-64, -63}}));
}

// A good file's bytes with one change.
std::string changed(std::string bytes, size_t at, std::string_view with) {
  bytes.replace(at, with.size(), with);
  return bytes;
}

TEST(BgiFont, MalformedFilesAreRefusedWithTheirFault) {
  BgiTestFont file;
  file.glyphs.push_back({5, {{Op::kMove, 0, 0}, {Op::kDraw, 4, 4}}});
  const std::string good = file.bytes();
  const size_t header = BgiTestFont::kHeaderSize;
  BgiTestFont noEnd = file;
  noEnd.endGlyphs = false;
  BgiTestFont endless = file;
  endless.glyphs[0].ops.assign(5000, {Op::kDraw, 1, 1});
  const struct {
    const char* name;
    std::string bytes;
    const char* error;
  } kCases[] = {
      {"empty", "", "no BGI stroked font signature (PK 8 8)"},
      {"a zip archive", "PK\x03\x04 and so on", "no BGI stroked font signature (PK 8 8)"},
      {"no end of the description", "PK\x08\x08 BGI Stroked Font", "cut short in its description"},
      {"cut after the description", good.substr(0, good.find('\x1A') + 2),
       "cut short in its description"},
      {"the header past the end", changed(good, good.find('\x1A') + 1, "\xA0\x0F"),
       "its header reaches past the end"},
      {"cut in the stroke header", good.substr(0, header + 10), "its header reaches past the end"},
      {"no stroke header", changed(good, header, "*"),
       "no stroke header ('+') where the header says"},
      {"no characters", changed(good, header + 1, std::string(2, '\0')), "no characters"},
      {"a huge number of characters", changed(good, header + 1, "\xFF\xFF"),
       "65535 characters from 32: past character 255"},
      {"past the last byte", changed(good, header + 1, std::string("\x00\x01", 2)),
       "256 characters from 32: past character 255"},
      {"tables past the end", changed(good, header + 1, "\xE0"), "its tables reach past the end"},
      {"strokes past the end", changed(good, header + 5, "\xFF\x7F"),
       "its strokes start past the end"},
      {"a glyph past the end", changed(good, header + 16, "\xF0\x7F"),
       "character 32 has no end before the file's end"},
      {"a glyph without its end", noEnd.bytes(), "character 32 has no end before the file's end"},
      {"an endless glyph", endless.bytes(), "character 32 has no end before its 4096th stroke"},
      {"a huge file", good + std::string(kLargestBgiFont, '\0'),
       "larger than any BGI stroked font"},
  };
  for (const auto& c : kCases) {
    std::string error;
    EXPECT_FALSE(readBgiFont(c.bytes, error)) << c.name;
    EXPECT_EQ(error, c.error) << c.name;
  }
}

TEST(BgiFont, EveryCutOfAFileIsReadOrRefusedWithoutReadingPastIt) {
  BgiTestFont file;
  for (int i = 0; i < 5; ++i) {
    file.glyphs.push_back({i + 2, {{Op::kMove, i, 0}, {Op::kDraw, 0, i}, {Op::kDraw, -i, 2}}});
  }
  const std::string good = file.bytes();
  for (size_t length = 0; length < good.size(); ++length) {
    // A copy of its own, so that a read past it is a read past the buffer.
    std::string cut = good.substr(0, length);
    std::string error;
    std::optional<StrokeFont> font = readBgiFont(cut, error);
    if (!font) {
      EXPECT_FALSE(error.empty()) << length;
    }
  }
  std::string error;
  EXPECT_TRUE(readBgiFont(good, error)) << error;
}

}  // namespace
}  // namespace voxmere::preview
