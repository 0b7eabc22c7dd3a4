#include "preview/fonts/cell_font.h"

#include <cstring>

#include "preview/fonts/psf_font.h"

namespace voxmere::preview {

std::optional<CellFont> CellFont::load(FileSystem& files, const std::string& path,
                                       std::string& error) {
  std::optional<CodePageGlyphs> glyphs = loadPsfFont(files, path, 16, error);
  if (!glyphs) return std::nullopt;
  CellFont font;
  for (int byte = 0; byte < 256; ++byte) {
    font.found_[byte] = glyphs->found[byte];
    if (font.found_[byte]) {
      std::memcpy(font.glyphs_[byte].data(), &glyphs->rows[byte * 16], 16);
    } else {
      font.glyphs_[byte] = kFallbackCellGlyph;
    }
  }
  return font;
}

void CellFont::fillGapsFrom(const BitmapFont& eightRows) {
  for (int byte = 0; byte < 256; ++byte) {
    auto b = static_cast<unsigned char>(byte);
    if (found_[b] || !eightRows.hasGlyph(b)) continue;
    for (int row = 0; row < 16; ++row) glyphs_[b][row] = eightRows.glyph(b)[row / 2];
    found_[b] = true;
  }
}

}  // namespace voxmere::preview
