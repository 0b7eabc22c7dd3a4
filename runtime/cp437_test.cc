#include "runtime/cp437.h"

#include <gtest/gtest.h>

namespace voxmere {
namespace {

TEST(Cp437, AsciiStaysAsItIs) {
  for (int byte = 32; byte < 127; ++byte) {
    EXPECT_EQ(cp437Character(static_cast<unsigned char>(byte)), static_cast<char32_t>(byte));
  }
}

TEST(Cp437, ShowsThePcGlyphs) {
  const struct {
    unsigned char byte;
    char32_t character;
  } kGlyphs[] = {
      {0x00, U' '},      {0x01, U'\u263A'}, {0x1F, U'\u25BC'}, {0x7F, U'\u2302'}, {0x80, U'\u00C7'},
      {0x81, U'\u00FC'}, {0x9B, U'\u00A2'}, {0x9E, U'\u20A7'}, {0xA9, U'\u2310'}, {0xB0, U'\u2591'},
      {0xB3, U'\u2502'}, {0xBA, U'\u2551'}, {0xC4, U'\u2500'}, {0xC9, U'\u2554'}, {0xCD, U'\u2550'},
      {0xDB, U'\u2588'}, {0xE0, U'\u03B1'}, {0xE1, U'\u00DF'}, {0xEC, U'\u221E'}, {0xF9, U'\u2219'},
      {0xFA, U'\u00B7'}, {0xFE, U'\u25A0'}, {0xFF, U'\u00A0'},
  };
  for (const auto& glyph : kGlyphs) {
    EXPECT_EQ(cp437Character(glyph.byte), glyph.character) << "byte " << int{glyph.byte};
  }
}

TEST(Cp437, EveryByteShowsAPrintableCharacter) {
  for (int byte = 0; byte < 256; ++byte) {
    char32_t c = cp437Character(static_cast<unsigned char>(byte));
    EXPECT_TRUE(c >= 0x20 && c != 0x7F && !(c >= 0x80 && c < 0xA0)) << "byte " << byte;
  }
}

TEST(Cp437, Utf8OfEachLengthReadsBackThroughTheCodePage) {
  const struct {
    char32_t character;
    const char* bytes;
  } kCases[] = {
      {U'A', "A"},
      {U'\u00DC', "\xC3\x9C"},
      {U'\u2500', "\xE2\x94\x80"},
      {U'\U0001F600', "\xF0\x9F\x98\x80"},
  };
  for (const auto& c : kCases) EXPECT_EQ(utf8Of(c.character), c.bytes);
  for (int byte = 128; byte < 256; ++byte) {
    Utf8InCp437 back = cp437FromUtf8(utf8Of(cp437Character(static_cast<unsigned char>(byte))));
    ASSERT_TRUE(back.text) << "byte " << byte;
    EXPECT_EQ(*back.text, std::string(1, static_cast<char>(byte))) << "byte " << byte;
  }
}

}  // namespace
}  // namespace voxmere
