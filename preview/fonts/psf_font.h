// PSF1 console fonts with a Unicode table, read for code page 437: each
// byte through the runtime's code page table to the font's own glyph.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace voxmere::preview {

struct CodePageGlyphs {
  int height = 0;
  // 256 glyphs of `height` rows each, the most significant bit on the left.
  std::vector<uint8_t> rows;
  // False where the font has no glyph for the byte; its rows are then zero.
  std::array<bool, 256> found{};
};

// Reads a PSF1 font of glyphs `height` rows high, gzip'd or not. On failure,
// nothing and `error` says why.
std::optional<CodePageGlyphs> readPsfFont(const std::string& path, int height, std::string& error);

}  // namespace voxmere::preview
