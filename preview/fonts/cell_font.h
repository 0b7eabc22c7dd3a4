// The font of a text screen's 8x16 cells, from a PSF console font: each
// CP437 byte through the code page to the font's own glyph.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "preview/fonts/bitmap_font.h"

namespace voxmere::preview {

// Sixteen rows, the most significant bit on the left.
using CellGlyph = std::array<uint8_t, 16>;

// The glyph of a character the console font lacks: a hollow box.
inline constexpr CellGlyph kFallbackCellGlyph = {0,    0,    0x7E, 0x42, 0x42, 0x42, 0x42, 0x42,
                                                 0x42, 0x42, 0x42, 0x42, 0x7E, 0,    0,    0};

class CellFont {
 public:
  // Reads a PSF1 font of 16-row glyphs, gzip'd or not, through `files`. On
  // failure, nothing and `error` says why.
  static std::optional<CellFont> load(FileSystem& files, const std::string& path,
                                      std::string& error);

  // Each byte this font has no glyph for but `eightRows` has gets that
  // glyph with every row twice.
  void fillGapsFrom(const BitmapFont& eightRows);

  // The glyph of CP437 byte `byte`; kFallbackCellGlyph when the font has none.
  const CellGlyph& glyph(unsigned char byte) const { return glyphs_[byte]; }
  bool hasGlyph(unsigned char byte) const { return found_[byte]; }

 private:
  std::array<CellGlyph, 256> glyphs_{};
  std::array<bool, 256> found_{};
};

}  // namespace voxmere::preview
