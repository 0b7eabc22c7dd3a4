#include "preview/fonts/bitmap_font.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "preview/fonts/test_support.h"
#include "preview/raster/test_support.h"
#include "runtime/cp437.h"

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

}  // namespace
}  // namespace voxmere::preview
