// PSF1 console fonts with a Unicode table, read for code page 437: each
// byte through the runtime's code page table to the font's own glyph.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/file_system.h"

namespace voxmere::preview {

struct CodePageGlyphs {
  int height = 0;
  // 256 glyphs of `height` rows each, the most significant bit on the left.
  std::vector<uint8_t> rows;
  // False where the font has no glyph for the byte; its rows are then zero.
  std::array<bool, 256> found{};
};

// The glyphs of a PSF1 font of glyphs `height` rows high from the bytes of
// its file, gzip'd or not. On failure, nothing and `error` says why.
std::optional<CodePageGlyphs> readPsfFont(std::string_view file, int height, std::string& error);

// The same, the file read through the file seam.
std::optional<CodePageGlyphs> loadPsfFont(FileSystem& files, const std::string& path, int height,
                                          std::string& error);

}  // namespace voxmere::preview
