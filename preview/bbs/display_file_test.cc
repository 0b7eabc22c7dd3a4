#include "preview/bbs/display_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

#include "preview/fonts/test_support.h"
#include "preview/raster/test_support.h"
#include "runtime/cp437.h"

namespace voxmere::preview {
namespace {

// Every page as its colours.
class KeptPages : public PageImageSink {
 public:
  explicit KeptPages(int stopAfter = 0) : stopAfter_(stopAfter) {}
  bool pageEnds(const PageImage& page, int number) override {
    EXPECT_EQ(number, static_cast<int>(pages.size()) + 1);
    EXPECT_EQ(page.width, 640);
    EXPECT_EQ(page.height, 400);
    pages.push_back(pageColours(page));
    return stopAfter_ == 0 || number < stopAfter_;
  }
  std::vector<RgbImage> pages;

 private:
  int stopAfter_;
};

// The text of a row of cells, trailing blanks cut.
std::string rowText(const DisplayFile& file, int row) {
  std::string text;
  for (int column = 0; column < kTextColumns; ++column) {
    text += static_cast<char>(file.cell(column, row).byte);
  }
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

struct Drawn {
  std::vector<std::string> rows;  // the last screen's text
  std::vector<uint8_t> colours;   // of each cell of the first row
  int pages = 0;
  std::string skipped;
};

Drawn draw(std::string_view bytes) {
  KeptPages sink;
  DisplayFile file(testCellFont(), sink);
  // In two pieces, so that a code may be cut between them.
  size_t half = bytes.size() / 2;
  if (file.feed(bytes.substr(0, half))) file.feed(bytes.substr(half));
  file.finish();
  Drawn drawn{{}, {}, file.pages(), file.skipped()};
  EXPECT_EQ(file.pages(), static_cast<int>(sink.pages.size()));
  for (int row = 0; row < kTextRows; ++row) drawn.rows.push_back(rowText(file, row));
  while (!drawn.rows.empty() && drawn.rows.back().empty()) drawn.rows.pop_back();
  for (int column = 0; column < kTextColumns; ++column) {
    drawn.colours.push_back(file.cell(column, 0).colour);
  }
  return drawn;
}

using Rows = std::vector<std::string>;

TEST(DisplayFile, TheBoardsCodes) {
  const struct {
    const char* what;
    std::string bytes;
    Rows rows;
    std::vector<uint8_t> colours;  // of the first row's first cells
    std::string skipped;
  } kCases[] = {
      {"plain text", "AB", {"AB"}, {0x07, 0x07, 0x07}, ""},
      {"a colour", "@1F@X@07@Y", {"XY"}, {0x1F, 0x07}, ""},
      {"the highest colour", "@7F@X", {"X"}, {0x7F}, ""},
      {"a background past 7", "@8F@X", {"@8F@X"}, {0x07, 0x07}, "skipped 1 @8F@"},
      {"a foreground in lower case", "@1f@X", {"@1f@X"}, {0x07}, "skipped 1 @1f@"},
      {"a code of the board not drawn",
       "@USER@ @USER@ @TIME:HH@",
       {"@USER@ @USER@ @TIME:HH@"},
       {0x07},
       "skipped 2 @USER@, 1 @TIME:HH@"},
      {"an at sign in text", "a@b.c d@ e", {"a@b.c d@ e"}, {0x07}, ""},
      {"two at signs, then a code", "x@@1E@y", {"x@y"}, {0x07, 0x07, 0x1E}, ""},
      {"a code that never ends", "x@CLS", {"x@CLS"}, {0x07}, ""},
      {"a code of the longest, 20 characters",
       "@ABCDEFGHIJKLMNOPQRST@",
       {"@ABCDEFGHIJKLMNOPQRST@"},
       {0x07},
       "skipped 1 @ABCDEFGHIJKLMNOPQRST@"},
      {"21 characters are no code",
       "@ABCDEFGHIJKLMNOPQRSTU@",
       {"@ABCDEFGHIJKLMNOPQRSTU@"},
       {0x07},
       ""},
      {"a word too long for a code",
       "@ABCDEFGHIJKLMNOPQRSTUVWXYZ@",
       {"@ABCDEFGHIJKLMNOPQRSTUVWXYZ@"},
       {0x07},
       ""},
      {"a clear", "gone@1E@@CLS@here", {"here"}, {0x1E, 0x1E, 0x1E, 0x1E, 0x1E}, ""},
      {"CR and LF as a terminal", "ab\r\ncd\nef\rX", {"ab", "cd", "X ef"}, {0x07}, ""},
      {"control bytes are glyphs",
       std::string("\x01\x1B\t\x08\x07\x7F\0z\x10", 9),
       {std::string("\x01\x1B\t\x08\x07\x7F\0z\x10", 9)},
       {0x07},
       "fallback glyph for 1 character"},
      {"the end-of-file byte ends it", "kept\x1A@USER@ dropped", {"kept"}, {0x07}, ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    Drawn drawn = draw(c.bytes);
    EXPECT_EQ(drawn.rows, c.rows);
    for (size_t i = 0; i < c.colours.size(); ++i) EXPECT_EQ(drawn.colours[i], c.colours[i]) << i;
    EXPECT_EQ(drawn.skipped, c.skipped);
    EXPECT_EQ(drawn.pages, 1);
  }
}

TEST(DisplayFile, WrapsAtTheLastColumnAndScrollsPastTheLastRow) {
  std::string full(80, '=');
  EXPECT_EQ(draw(full + "Z").rows, (Rows{full, "Z"}));
  EXPECT_EQ(draw(full + "\r\nZ").rows, (Rows{full, "", "Z"})) << "a DOS screen's wrap";

  std::string lines;
  for (int i = 0; i < 30; ++i) lines += std::to_string(i) + "\r\n";
  Rows shown;
  for (int i = 6; i < 30; ++i) shown.push_back(std::to_string(i));
  EXPECT_EQ(draw(lines).rows, shown);

  // The row that scrolls in takes the colour of the moment.
  KeptPages sink;
  DisplayFile file(testCellFont(), sink);
  file.feed(std::string(24, '\n') + "@1F@\nx");
  EXPECT_EQ(file.cell(0, 24), (TextCell{'x', 0x1F}));
  EXPECT_EQ(file.cell(79, 24), (TextCell{' ', 0x1F}));
  EXPECT_EQ(file.cell(79, 23), (TextCell{' ', 0x07}));
}

TEST(DisplayFile, PagesEndWhereTheBoardPauses) {
  const struct {
    const char* bytes;
    int pages;
  } kCases[] = {
      {"", 1},
      {"a", 1},
      {"a@PAUSE@", 1},
      {"a@PAUSE@\r\n", 1},
      {"a@PAUSE@\r\n\r\n", 1},
      {"a@PAUSE@b", 2},
      {"a@PAUSE@@CLS@", 2},
      {"@PAUSE@@PAUSE@", 2},
      {"a@PAUSE@@1F@", 1},
  };
  for (const auto& c : kCases) EXPECT_EQ(draw(c.bytes).pages, c.pages) << c.bytes;

  // A page the sink does not want is neither made nor handed over.
  struct OnlySecond : KeptPages {
    bool wantsPage(int number) const override { return number == 2; }
    bool pageEnds(const PageImage& page, int number) override {
      EXPECT_EQ(number, 2);
      pages.push_back(pageColours(page));
      return true;
    }
  } second;
  DisplayFile some(testCellFont(), second);
  some.feed("a@PAUSE@b@PAUSE@c");
  some.finish();
  EXPECT_EQ(some.pages(), 3);
  EXPECT_EQ(second.pages.size(), 1u);

  KeptPages stopping(1);
  DisplayFile file(testCellFont(), stopping);
  EXPECT_FALSE(file.feed("a@PAUSE@b@PAUSE@c"));
  file.finish();
  EXPECT_EQ(stopping.pages.size(), 1u);
}

// Once the last page wanted has ended, no cell changes; the drawing tells
// whether a page was left out.
TEST(DisplayFile, NothingIsDrawnPastTheLastPageWanted) {
  struct FirstTwo : KeptPages {
    bool wantsPagesFrom(int number) const override { return number <= 2; }
  };
  const struct {
    const char* bytes;
    bool leftOut;
  } kCases[] = {
      {"a@PAUSE@b@PAUSE@c", true},
      {"a@PAUSE@b@PAUSE@\r\n@CLS@", true},
      {"a@PAUSE@b@PAUSE@\r\n@1F@\r\n", false},
      {"a@PAUSE@b", false},
      {"a@PAUSE@b@PAUSE@@US", true},
  };
  for (const auto& c : kCases) {
    FirstTwo sink;
    DisplayFile file(testCellFont(), sink);
    file.feed(c.bytes);
    file.finish();
    EXPECT_EQ(file.pages(), 2) << c.bytes;
    EXPECT_EQ(sink.pages.size(), 2u) << c.bytes;
    EXPECT_EQ(file.pagesLeftOut(), c.leftOut) << c.bytes;
    EXPECT_EQ(rowText(file, 0), "ab") << c.bytes;
  }
}

// Each cell's 8x16 pixels: its glyph from the console font in its colours.
TEST(DisplayFile, ACellIsItsGlyphInItsColours) {
  KeptPages sink;
  DisplayFile file(testCellFont(), sink);
  file.feed("@1E@A\r\n@40@\xC4\r\n@07@\x9E");
  file.finish();
  ASSERT_EQ(sink.pages.size(), 1u);
  const RgbImage& page = sink.pages[0];
  const Rgb kBlue{0, 0, 0xAA}, kYellow{0xFF, 0xFF, 0x55}, kRed{0xAA, 0, 0}, kBlack{0, 0, 0},
      kGrey{0xAA, 0xAA, 0xAA};
  auto expectCell = [&](int column, int row, const std::array<uint8_t, 16>& glyph, Rgb on,
                        Rgb off) {
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 8; ++x) {
        Rgb expected = glyph[y] & (0x80 >> x) ? on : off;
        ASSERT_EQ(page.pixels[(row * 16 + y) * 640 + column * 8 + x], expected)
            << "cell " << column << "," << row << " pixel " << x << "," << y;
      }
    }
  };
  expectCell(0, 0, cellFontRows(U'A'), kYellow, kBlue);
  expectCell(0, 1, cellFontRows(cp437Character(0xC4)), kBlack, kRed);
  expectCell(1, 0, {}, kYellow, kBlack);  // the screen's own colour after the text
  EXPECT_NE(cellFontRows(U'A'), (std::array<uint8_t, 16>{}));
  // The console font has no peseta sign: the hollow box, counted.
  expectCell(0, 2, testCellFont().hasGlyph(0x9E) ? cellFontRows(U'\u20A7') : kFallbackCellGlyph,
             kGrey, kBlack);
  EXPECT_EQ(file.skipped(), testCellFont().hasGlyph(0x9E) ? "" : "fallback glyph for 1 character");
  EXPECT_EQ(page.pixels[399 * 640 + 639], kBlack);
}

// Each byte's glyph from the 16-row console font; where it has none, font
// 0's glyph with each row twice; where neither has one, the hollow box.
// Random bytes rich in the board's code characters, in random pieces: no
// more pages than pauses and one, a colour within the table, a printable
// skipped line.
TEST(DisplayFile, GarbageIsDrawnAsFarAsItGoes) {
  std::mt19937 random(18);
  const std::string alphabet = "@@@@PAUSECL07F1fA:_ \r\n\x1B\x01\xDB";
  for (int round = 0; round < 300; ++round) {
    std::string bytes;
    int length = std::uniform_int_distribution<int>(0, 3000)(random);
    for (int i = 0; i < length; ++i) {
      bytes += random() % 4 ? alphabet[random() % alphabet.size()] : static_cast<char>(random());
    }
    KeptPages sink;
    DisplayFile file(testCellFont(), sink);
    for (size_t at = 0; at < bytes.size();) {
      size_t piece = std::min<size_t>(bytes.size() - at, random() % 50 + 1);
      if (!file.feed(std::string_view(bytes).substr(at, piece))) break;
      at += piece;
    }
    file.finish();
    size_t pauses = 0;
    for (size_t at = bytes.find("@PAUSE@"); at != std::string::npos;
         at = bytes.find("@PAUSE@", at + 1)) {
      ++pauses;
    }
    ASSERT_GE(file.pages(), 1);
    ASSERT_LE(static_cast<size_t>(file.pages()), pauses + 1) << bytes;
    for (int row = 0; row < kTextRows; ++row) {
      for (int column = 0; column < kTextColumns; ++column) {
        ASSERT_LT(file.cell(column, row).colour >> 4, 8);
      }
    }
    for (char c : file.skipped()) ASSERT_TRUE(c >= 0x20 && c < 0x7F) << file.skipped();
  }
}

TEST(CellFont, EachCp437ByteShowsTheConsoleFontsGlyph) {
  const CellFont& font = testCellFont();
  std::set<int> doubled, without;
  for (int byte = 0; byte < 256; ++byte) {
    auto b = static_cast<unsigned char>(byte);
    std::array<uint8_t, 16> own = cellFontRows(cp437Character(b));
    std::array<uint8_t, 8> small = consoleFontRows(cp437Character(b));
    if (own != std::array<uint8_t, 16>{} || byte == 0 || byte == ' ' || byte == 0xFF) {
      EXPECT_EQ(font.glyph(b), own) << byte;
    } else if (small != std::array<uint8_t, 8>{}) {
      doubled.insert(byte);
      for (int row = 0; row < 16; ++row) EXPECT_EQ(font.glyph(b)[row], small[row / 2]) << byte;
    } else {
      without.insert(byte);
      EXPECT_FALSE(font.hasGlyph(b));
      EXPECT_EQ(font.glyph(b), kFallbackCellGlyph) << byte;
    }
  }
  EXPECT_TRUE(doubled.count(0xDC) && doubled.count(0xDF) && doubled.count(0x01))
      << "half blocks, smileys";
  EXPECT_EQ(without, (std::set<int>{0x10, 0x11}));
  std::string error;
  EXPECT_FALSE(CellFont::load(diskFiles(), debianFontFiles().bitmap.path, error));
  EXPECT_EQ(error, "glyphs are 8 rows high, not 16");
}

}  // namespace
}  // namespace voxmere::preview
