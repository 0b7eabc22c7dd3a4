#include "preview/fonts/test_support.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

#include "runtime/posix_file_system.h"
#include "runtime/scripted_interrupts.h"

namespace voxmere::preview {

FileSystem& diskFiles() {
  static const ScriptedInterrupts noSignal;
  static PosixFileSystem files(noSignal);
  return files;
}

namespace {

std::vector<FontFile> installedFonts() {
  FontFiles fonts = debianFontFiles();
  std::vector<FontFile> all{fonts.bitmap, fonts.cells};
  all.insert(all.end(), fonts.stroked.begin(), fonts.stroked.end());
  return all;
}

}  // namespace

void addInstalledFonts(MemoryFileSystem& files) {
  static const std::vector<std::pair<std::string, std::string>> bytes = [] {
    std::vector<std::pair<std::string, std::string>> read;
    for (const FontFile& font : installedFonts()) {
      std::ifstream file(font.path, std::ios::binary);
      if (!file.is_open()) ADD_FAILURE() << font.path << " is not installed";
      std::stringstream content;
      content << file.rdbuf();
      read.emplace_back(font.path, content.str());
    }
    return read;
  }();
  for (const auto& [path, content] : bytes) files.addFile(path, content);
}

bool isInstalledFont(const std::string& name) {
  for (const FontFile& font : installedFonts()) {
    if (font.path == name) return true;
  }
  return false;
}

const Fonts& testFonts() {
  static const std::optional<Fonts> fonts = [] {
    std::string error;
    std::optional<Fonts> loaded = loadFonts(diskFiles(), debianFontFiles(), error);
    if (!loaded) ADD_FAILURE() << "the fonts are not installed: " << error;
    return loaded;
  }();
  if (!fonts) {
    static const Fonts empty{};
    return empty;
  }
  return *fonts;
}

const CellFont& testCellFont() {
  static const std::optional<CellFont> font = [] {
    std::string error;
    std::optional<CellFont> loaded = loadCellFont(diskFiles(), debianFontFiles(), error);
    if (!loaded) ADD_FAILURE() << "the cell font is not installed: " << error;
    return loaded;
  }();
  if (!font) {
    static const CellFont empty{};
    return empty;
  }
  return *font;
}

namespace {

// The rows of `character`'s glyph in the PSF1 font at `path` of 512 glyphs
// `Rows` high, found by this test code itself; all zero when it has none.
template <size_t Rows>
std::array<uint8_t, Rows> psfRows(const std::string& path, char32_t character) {
  std::string bytes;
  gzFile file = gzopen(path.c_str(), "rb");
  if (file == nullptr) return {};
  char buffer[4096];
  for (int got; (got = gzread(file, buffer, sizeof buffer)) > 0;) bytes.append(buffer, got);
  gzclose(file);
  // PSF1: 4 header bytes, 512 glyphs, then each glyph's little-endian
  // characters up to 0xFFFF.
  size_t table = 4 + 512 * Rows;
  size_t glyph = 0;
  for (size_t at = table; at + 1 < bytes.size(); at += 2) {
    unsigned value = static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8;
    if (value == 0xFFFF) {
      ++glyph;
    } else if (value == character) {
      std::array<uint8_t, Rows> rows;
      for (size_t row = 0; row < Rows; ++row) {
        rows[row] = static_cast<uint8_t>(bytes[4 + glyph * Rows + row]);
      }
      return rows;
    }
  }
  return {};
}

}  // namespace

std::array<uint8_t, 8> consoleFontRows(char32_t character) {
  return psfRows<8>(debianFontFiles().bitmap.path, character);
}

std::array<uint8_t, 16> cellFontRows(char32_t character) {
  return psfRows<16>(debianFontFiles().cells.path, character);
}

}  // namespace voxmere::preview
