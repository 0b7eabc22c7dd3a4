// The installed fonts for the tests, and their glyphs as the font files
// hold them.
#pragma once

#include <array>
#include <cstdint>

#include "preview/fonts/font_files.h"

namespace voxmere::preview {

// The Debian fonts, loaded once; a test using them fails when they are missing.
const Fonts& testFonts();
const CellFont& testCellFont();

// The eight rows of the console font's glyph for `character`, found in the
// font file by this test code itself; all zero when the file has none.
std::array<uint8_t, 8> consoleFontRows(char32_t character);
// The same, 16 rows, from the font of a text display file's cells.
std::array<uint8_t, 16> cellFontRows(char32_t character);

}  // namespace voxmere::preview
