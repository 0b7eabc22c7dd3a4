#include "preview/fonts/psf_font.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <string_view>

#include "runtime/cp437.h"

namespace voxmere::preview {
namespace {

// A PSF1 font of 256 glyphs 8 rows high: glyph N is 8 rows of N, and its
// Unicode table gives it the character of code page 437's byte N.
std::string psfFont() {
  std::string font("\x36\x04\x02\x08", 4);
  for (int glyph = 0; glyph < 256; ++glyph) font += std::string(8, static_cast<char>(glyph));
  for (int glyph = 0; glyph < 256; ++glyph) {
    char32_t character = cp437Character(static_cast<unsigned char>(glyph));
    font += static_cast<char>(character & 0xFF);
    font += static_cast<char>(character >> 8);
    font += "\xFF\xFF";
  }
  return font;
}

// `bytes` as one gzip member.
std::string gzipped(std::string_view bytes) {
  z_stream stream{};
  EXPECT_EQ(
      deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY),
      Z_OK);
  std::string packed(deflateBound(&stream, bytes.size()), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.avail_in = static_cast<uInt>(bytes.size());
  stream.next_out = reinterpret_cast<Bytef*>(packed.data());
  stream.avail_out = static_cast<uInt>(packed.size());
  EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
  packed.resize(stream.total_out);
  deflateEnd(&stream);
  return packed;
}

// The file's bytes, gzip'd or not, come from memory: what a file seam read.
TEST(PsfFont, ReadFromTheFilesBytesGzippedOrNot) {
  std::string font = psfFont();
  std::string packed = gzipped(font);
  std::string wrongCheck = packed;
  wrongCheck[wrongCheck.size() - 8] ^= 0x01;  // the CRC-32 in the member's trailer
  const std::string tooLarge = font + std::string(1 << 20, '\0');
  const struct {
    const char* what;
    std::string file;
    const char* error;  // "" when the font is read
  } kCases[] = {
      {"plain", font, ""},
      {"gzip'd", packed, ""},
      {"in two gzip members", gzipped(font.substr(0, 1000)) + gzipped(font.substr(1000)), ""},
      {"with bytes after its member", packed + "trailing", ""},
      {"cut short", packed.substr(0, packed.size() / 2), "unexpected end of file"},
      {"its check wrong", wrongCheck, "incorrect data check"},
      {"over 1 MiB", tooLarge, "too large for a console font"},
      {"over 1 MiB unpacked", gzipped(tooLarge), "too large for a console font"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    std::string error;
    std::optional<CodePageGlyphs> glyphs = readPsfFont(c.file, 8, error);
    EXPECT_EQ(error, c.error);
    if (*c.error != '\0') {
      EXPECT_FALSE(glyphs);
      continue;
    }
    ASSERT_TRUE(glyphs);
    for (int byte = 0; byte < 256; ++byte) {
      // The first glyph of its character (the table gives 0 and 32 both a space).
      int glyph = 0;
      while (cp437Character(static_cast<unsigned char>(glyph)) !=
             cp437Character(static_cast<unsigned char>(byte))) {
        ++glyph;
      }
      EXPECT_TRUE(glyphs->found[byte]) << byte;
      EXPECT_EQ(glyphs->rows[byte * 8 + 7], glyph) << byte;
    }
  }
}

}  // namespace
}  // namespace voxmere::preview
