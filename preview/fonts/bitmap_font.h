// Font 0, the 8x8 bit-mapped font: from a PSF console font with a Unicode
// table (each CP437 byte through the code page to the font's own glyph), or
// BGI's own, as the Free Pascal sources keep a copy of it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/file_system.h"

namespace voxmere::preview {

// Eight rows, the most significant bit on the left.
using Glyph = std::array<uint8_t, 8>;

// The glyph of a character the console font lacks: a hollow box.
inline constexpr Glyph kFallbackGlyph = {0x7E, 0x42, 0x42, 0x42, 0x42, 0x42, 0x7E, 0x00};

class BitmapFont {
 public:
  // Reads a PSF1 font of 8-row glyphs, gzip'd or not, through `files`. On
  // failure, nothing and `error` says why.
  static std::optional<BitmapFont> load(FileSystem& files, const std::string& path,
                                        std::string& error);
  // BGI's 8x8 font from Free Pascal's graph unit source (fontdata.inc):
  // the array DefaultFontData, 256 glyphs of eight rows written as
  // %binary numbers, by byte. On failure, nothing and `error` says why.
  static std::optional<BitmapFont> fromPascalSource(std::string_view source, std::string& error);

  // The glyph of CP437 byte `byte`; kFallbackGlyph when the font has none.
  const Glyph& glyph(unsigned char byte) const { return glyphs_[byte]; }
  bool hasGlyph(unsigned char byte) const { return found_[byte]; }

 private:
  std::array<Glyph, 256> glyphs_{};
  std::array<bool, 256> found_{};
};

}  // namespace voxmere::preview
