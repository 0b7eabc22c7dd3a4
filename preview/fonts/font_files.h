// Where the fonts come from: files of Debian packages, read at start-up,
// and a terminal's own stroked fonts from the folders a sysop names.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "preview/fonts/bitmap_font.h"
#include "preview/fonts/cell_font.h"
#include "preview/fonts/stroke_font.h"
#include "runtime/file_system.h"

namespace voxmere::preview {

struct FontFile {
  std::string path;
  std::string package;  // the Debian package that installs it
};

inline constexpr int kStrokedFonts = 10;

struct FontFiles {
  FontFile bitmap;                              // font 0
  std::array<FontFile, kStrokedFonts> stroked;  // the substitutes of fonts 1-10
  FontFile cells;                               // the 8x16 cells of a text display file
};

// The console fonts of console-setup-linux and ten Hershey fonts of
// hershey-fonts-data.
FontFiles debianFontFiles();

// Where the voxmere-preview package carries the console fonts:
// share/voxmere-preview/fonts beside the bin folder of the running program,
// whose path the link /proc/self/exe holds, under whatever prefix it is
// installed.
std::string carriedFontFolder(FileSystem& files);

// As debianFontFiles(), but each console font that is a regular file in
// `carriedFolder` from there, and both from there when the folder is there
// but cannot be listed.
FontFiles installedFontFiles(FileSystem& files, const std::string& carriedFolder);

// The file names of a terminal's stroked fonts 1-10: TRIP.CHR ... BOLD.CHR.
extern const std::array<const char*, kStrokedFonts> kTerminalFontNames;

struct Fonts {
  BitmapFont bitmap;
  std::array<StrokeFont, kStrokedFonts> stroked;
  // Fonts whose terminal file was asked for but not found or refused: their
  // substitute is drawn, and counted.
  std::array<bool, kStrokedFonts> missing{};
};

// All the Debian fonts, read through `files`, or nothing and `error` as
// "PATH: reason; it comes with the Debian package NAME: apt install
// --reinstall NAME".
std::optional<Fonts> loadFonts(FileSystem& files, const FontFiles& fontFiles, std::string& error);

// The terminal's stroked fonts from `folders` (searched in turn, each file
// name in any letter case, each folder listed once) in place of their
// substitutes. A font no folder has as a regular file is marked missing; a
// file that is unreadable or no BGI stroked font, or an entry of its name
// that is a link, a folder, a FIFO or a device, is refused, marked missing,
// and named in `problems` ("DIR/TRIP.CHR: why"). Font 0 then is BGI's own
// when the Free Pascal sources are installed (addBgiBitmapFont).
void addTerminalFonts(FileSystem& files, const std::vector<std::string>& folders, Fonts& fonts,
                      std::vector<std::string>& problems);

// Where Debian's Free Pascal sources (fpc-source) lie, a folder for each
// version, and BGI's 8x8 font in them.
inline constexpr const char* kFreePascalSources = "/usr/share/fpcsrc";
inline constexpr const char* kBgiFontInSources = "packages/graph/src/inc/fontdata.inc";
inline constexpr size_t kLargestPascalFont = 256 * 1024;  // far above the file

// Font 0 as the terminal draws it, BGI's own 8x8 font, from the Free Pascal
// sources under `sources` (the last version folder in byte order that has
// it) when they are installed; else font 0 stays. A copy that cannot be
// read or is refused, or sources that cannot be listed, are named in
// `problems` ("PATH: why").
void addBgiBitmapFont(FileSystem& files, const std::string& sources, Fonts& fonts,
                      std::vector<std::string>& problems);

// The font of a text display file's cells, its gaps filled from font 0
// (CellFont::fillGapsFrom), or nothing and `error` as above.
std::optional<CellFont> loadCellFont(FileSystem& files, const FontFiles& fontFiles,
                                     std::string& error);

}  // namespace voxmere::preview
