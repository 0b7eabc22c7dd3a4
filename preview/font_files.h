// Where the fonts come from: files of Debian packages, read at start-up.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "preview/bitmap_font.h"
#include "preview/cell_font.h"
#include "preview/stroke_font.h"

namespace voxmere::preview {

struct FontFile {
  std::string path;
  std::string package;  // the Debian package that installs it
};

struct FontFiles {
  FontFile bitmap;                  // font 0
  std::array<FontFile, 4> stroked;  // fonts 1-4: triplex, small, sans serif, gothic
  FontFile cells;                   // the 8x16 cells of a text display file
};

// The console fonts of console-setup-linux and four Hershey fonts of
// hershey-fonts-data.
FontFiles debianFontFiles();

struct Fonts {
  BitmapFont bitmap;
  std::array<StrokeFont, 4> stroked;
};

// All five fonts, or nothing and `error` as "PATH: reason (from the Debian
// package NAME)".
std::optional<Fonts> loadFonts(const FontFiles& files, std::string& error);

// The font of a text display file's cells, its gaps filled from font 0
// (CellFont::fillGapsFrom), or nothing and `error` as above.
std::optional<CellFont> loadCellFont(const FontFiles& files, std::string& error);

}  // namespace voxmere::preview
