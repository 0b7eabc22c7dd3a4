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

}  // namespace voxmere::preview
