// The installed fonts for the tests, on the disk and in the in-memory file
// system, and their glyphs as the font files hold them.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "preview/fonts/font_files.h"
#include "runtime/file_system.h"
#include "runtime/memory_file_system.h"

namespace voxmere::preview {

// The real file system, where no signal ever stops a call.
FileSystem& diskFiles();

// The Debian fonts' files copied into `files` under their own paths, for a
// run in memory; and whether `name` is one of them.
void addInstalledFonts(MemoryFileSystem& files);
bool isInstalledFont(const std::string& name);

// The Debian fonts, loaded once; a test using them fails when they are missing.
const Fonts& testFonts();
const CellFont& testCellFont();

// The eight rows of the console font's glyph for `character`, found in the
// font file by this test code itself; all zero when the file has none.
std::array<uint8_t, 8> consoleFontRows(char32_t character);
// The same, 16 rows, from the font of a text display file's cells.
std::array<uint8_t, 16> cellFontRows(char32_t character);

}  // namespace voxmere::preview
