#include "preview/fonts/bitmap_font.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "preview/fonts/font_files.h"
#include "preview/fonts/test_support.h"
#include "preview/raster/test_support.h"
#include "runtime/cp437.h"
#include "runtime/memory_file_system.h"

namespace voxmere::preview {
namespace {

TEST(BitmapFont, EachCp437ByteShowsTheConsoleFontsGlyph) {
  const BitmapFont& font = testFonts().bitmap;
  std::set<int> withoutGlyph;
  for (int byte = 0; byte < 256; ++byte) {
    auto b = static_cast<unsigned char>(byte);
    if (!font.hasGlyph(b)) {
      withoutGlyph.insert(byte);
      EXPECT_EQ(font.glyph(b), kFallbackGlyph) << byte;
      continue;
    }
    EXPECT_EQ(font.glyph(b), consoleFontRows(cp437Character(b))) << byte;
  }
  // The console font lacks these: the pointers at 16 and 17, and five of
  // the upper half (peseta, reversed not, infinity, intersection, identity).
  EXPECT_EQ(withoutGlyph, (std::set<int>{0x10, 0x11, 0x9E, 0xA9, 0xEC, 0xEF, 0xF0}));
}

TEST(BitmapFont, KnownGlyphs) {
  const BitmapFont& font = testFonts().bitmap;
  EXPECT_EQ(font.glyph(' '), Glyph{});
  EXPECT_EQ(font.glyph(0), Glyph{});  // NUL shows as a blank
  EXPECT_EQ(font.glyph(0xDB),
            (Glyph{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));  // full block
  EXPECT_EQ(font.glyph(0xC4), consoleFontRows(U'\u2500'));             // box drawing
}

TEST(BitmapFont, ClearErrors) {
  ScratchDirectory scratch;
  std::ofstream(scratch.file("not-a-font")) << "hello";
  std::string bigGlyphs = "/usr/share/consolefonts/Uni2-VGA16.psf.gz";
  // Never through a link, nor waiting at a FIFO with no writer.
  std::filesystem::create_symlink(debianFontFiles().bitmap.path, scratch.file("link.psf.gz"));
  ASSERT_EQ(::mkfifo(scratch.file("fifo.psf.gz").c_str(), 0600), 0);
  const struct {
    std::string path;
    const char* error;
  } kCases[] = {
      {scratch.file("missing.psf.gz"), "No such file or directory"},
      {scratch.file("not-a-font"), "not a PSF1 console font"},
      {scratch.path(), "is a folder, not read"},
      {scratch.file("link.psf.gz"), "is a symbolic link, not read"},
      {scratch.file("fifo.psf.gz"), "is a FIFO or a device, not read"},
      {bigGlyphs, "glyphs are 16 rows high, not 8"},
  };
  for (const auto& c : kCases) {
    std::string error;
    EXPECT_FALSE(BitmapFont::load(diskFiles(), c.path, error)) << c.path;
    EXPECT_EQ(error, c.error) << c.path;
  }
}

TEST(BitmapFont, AFontCutShortIsRefused) {
  ScratchDirectory scratch;
  std::string header("\x36\x04\x02\x08", 4);
  std::ofstream(scratch.file("short.psf")) << header << std::string(100, '\x55');
  std::string error;
  EXPECT_FALSE(BitmapFont::load(diskFiles(), scratch.file("short.psf"), error));
  EXPECT_EQ(error, "the font ends inside its glyphs");
}

// A Pascal source of `glyphs` 8x8 glyphs in the graph unit's form: glyph
// b's row r is b XOR r, each row a %binary number.
std::string pascalFont(int glyphs, const std::string& name = "DefaultFontData") {
  std::string source = "{ comment %10101010 before the array }\nCONST\n   " + name +
                       ": Array[#0..#255] of TBitmapChar = (\n";
  for (int b = 0; b < glyphs; ++b) {
    source += "(\n";
    for (int r = 0; r < 8; ++r) {
      source += "%";
      for (int bit = 7; bit >= 0; --bit) source += ((b ^ r) >> bit) & 1 ? '1' : '0';
      source += r < 7 ? ",\n" : ")";
    }
    source += b < glyphs - 1 ? ",\n" : ");\n";
  }
  return source;
}

TEST(BitmapFont, BgisOwnFontFromThePascalSource) {
  std::string error;
  std::optional<BitmapFont> font = BitmapFont::fromPascalSource(pascalFont(256), error);
  ASSERT_TRUE(font) << error;
  for (int b : {0, int{'A'}, 0x10, 0xFF}) {
    Glyph expected;
    for (int r = 0; r < 8; ++r) expected[r] = static_cast<uint8_t>(b ^ r);
    EXPECT_EQ(font->glyph(static_cast<unsigned char>(b)), expected) << b;
    EXPECT_TRUE(font->hasGlyph(static_cast<unsigned char>(b))) << b;
  }
  EXPECT_FALSE(BitmapFont::fromPascalSource(pascalFont(255), error));
  EXPECT_EQ(error, "DefaultFontData holds 255 glyphs, not 256");
  EXPECT_FALSE(BitmapFont::fromPascalSource(pascalFont(256, "OtherData"), error));
  EXPECT_EQ(error, "no DefaultFontData array");
}

TEST(BitmapFont, FontZeroIsBgisOwnWhereTheFreePascalSourcesLie) {
  const std::string sources = "/sources";
  const std::string font = "packages/graph/src/inc/fontdata.inc";
  auto withSources = [&](MemoryFileSystem& files, std::vector<std::string>& problems) {
    Fonts fonts = testFonts();
    addBgiBitmapFont(files, sources, fonts, problems);
    return fonts.bitmap.glyph('A');
  };
  const Glyph console = testFonts().bitmap.glyph('A');
  Glyph bgi;
  for (int r = 0; r < 8; ++r) bgi[r] = static_cast<uint8_t>('A' ^ r);
  {
    // The last version that has it; one without it is passed over.
    MemoryFileSystem files;
    files.addDirectory(sources);
    for (const char* version : {"/3.0.0", "/3.2.2", "/3.4.0"})
      files.addDirectory(sources + version);
    files.addFile(sources + "/3.0.0/" + font, pascalFont(255));
    files.addFile(sources + "/3.2.2/" + font, pascalFont(256));
    std::vector<std::string> problems;
    EXPECT_EQ(withSources(files, problems), bgi);
    EXPECT_TRUE(problems.empty());
  }
  {
    // Not installed: font 0 stays, and nothing is said.
    MemoryFileSystem files;
    std::vector<std::string> problems;
    EXPECT_EQ(withSources(files, problems), console);
    EXPECT_TRUE(problems.empty());
  }
  {
    // Sources that are there but cannot be listed are named; font 0 stays.
    MemoryFileSystem files;
    files.addDirectory(sources);
    files.failCall(FileCall::kListFolder, FileFailure::kAccessRefused);
    std::vector<std::string> problems;
    EXPECT_EQ(withSources(files, problems), console);
    EXPECT_EQ(problems,
              (std::vector<std::string>{sources + ": Permission denied while listing the folder"}));
  }
  {
    // A copy refused is named; font 0 stays.
    MemoryFileSystem files;
    files.addDirectory(sources);
    files.addDirectory(sources + "/3.2.2");
    files.addFile(sources + "/3.2.2/" + font, pascalFont(10));
    std::vector<std::string> problems;
    EXPECT_EQ(withSources(files, problems), console);
    EXPECT_EQ(problems, (std::vector<std::string>{sources + "/3.2.2/" + font +
                                                  ": DefaultFontData holds 10 glyphs, not 256"}));
  }
}

}  // namespace
}  // namespace voxmere::preview
