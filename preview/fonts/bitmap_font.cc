#include "preview/fonts/bitmap_font.h"

#include <cstring>

#include "preview/fonts/psf_font.h"

namespace voxmere::preview {

std::optional<BitmapFont> BitmapFont::load(FileSystem& files, const std::string& path,
                                           std::string& error) {
  std::optional<CodePageGlyphs> glyphs = loadPsfFont(files, path, 8, error);
  if (!glyphs) return std::nullopt;
  BitmapFont font;
  for (int byte = 0; byte < 256; ++byte) {
    font.found_[byte] = glyphs->found[byte];
    if (font.found_[byte]) {
      std::memcpy(font.glyphs_[byte].data(), &glyphs->rows[byte * 8], 8);
    } else {
      font.glyphs_[byte] = kFallbackGlyph;
    }
  }
  return font;
}

std::optional<BitmapFont> BitmapFont::fromPascalSource(std::string_view source,
                                                       std::string& error) {
  constexpr std::string_view kArray = "DefaultFontData";
  size_t at = source.find(kArray);
  if (at == std::string_view::npos) {
    error = "no DefaultFontData array";
    return std::nullopt;
  }
  BitmapFont font;
  size_t rows = 0;
  constexpr size_t kRows = 256 * 8;
  while (rows < kRows && (at = source.find('%', at)) != std::string_view::npos) {
    std::string_view digits = source.substr(at + 1, 8);
    at += 1;
    if (digits.size() < 8 || digits.find_first_not_of("01") != std::string_view::npos) continue;
    uint8_t row = 0;
    for (char bit : digits) row = static_cast<uint8_t>(row << 1 | (bit - '0'));
    font.glyphs_[rows / 8][rows % 8] = row;
    ++rows;
    at += 8;
  }
  if (rows < kRows) {
    error = "DefaultFontData holds " + std::to_string(rows / 8) + " glyphs, not 256";
    return std::nullopt;
  }
  font.found_.fill(true);
  return font;
}

}  // namespace voxmere::preview
