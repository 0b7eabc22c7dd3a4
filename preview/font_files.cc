#include "preview/font_files.h"

#include <cstring>

#include "preview/bgi_font.h"

namespace voxmere::preview {

const std::array<const char*, kStrokedFonts> kTerminalFontNames = {
    "TRIP.CHR", "LITT.CHR", "SANS.CHR", "GOTH.CHR", "SCRI.CHR",
    "SIMP.CHR", "TSCR.CHR", "LCOM.CHR", "EURO.CHR", "BOLD.CHR",
};

FontFiles debianFontFiles() {
  const std::string hershey = "/usr/share/hershey-fonts/";
  const std::string hersheyPackage = "hershey-fonts-data";
  FontFiles files;
  files.bitmap = {"/usr/share/consolefonts/Uni2-VGA8.psf.gz", "console-setup-linux"};
  files.cells = {"/usr/share/consolefonts/Uni2-VGA16.psf.gz", "console-setup-linux"};
  // Triplex, small, sans serif, gothic, script, simplex, triplex script,
  // complex, European and bold, by their nearest Hershey fonts.
  const char* substitutes[kStrokedFonts] = {
      "rowmant", "futural", "futuram", "gothiceng", "scripts",
      "rowmans", "timesi",  "timesr",  "futuram",   "timesrb",
  };
  for (int i = 0; i < kStrokedFonts; ++i) {
    files.stroked[i] = {hershey + substitutes[i] + ".jhf", hersheyPackage};
  }
  return files;
}

namespace {

// "PATH: reason (from the Debian package NAME)".
std::string fontError(const FontFile& file, const std::string& reason) {
  return file.path + ": " + reason + " (from the Debian package " + file.package + ")";
}

std::string inFolder(const std::string& folder, const std::string& name) {
  if (folder.empty() || folder == ".") return name;
  return folder.ends_with('/') ? folder + name : folder + "/" + name;
}

// The whole file, up to one byte past `most`; nothing and `error` set when
// it cannot be read.
std::optional<std::string> readWhole(FileSystem& files, const std::string& path, size_t most,
                                     std::string& error) {
  FileResult<FileHandle> handle = files.openForReading(path);
  if (!handle.ok()) {
    error = std::strerror(handle.error.systemError);
    return std::nullopt;
  }
  std::string bytes;
  char buffer[16 * 1024];
  FileError failed;
  while (bytes.size() <= most) {
    FileResult<size_t> got = files.read(handle.value, buffer, sizeof buffer);
    if (!got.ok()) {
      failed = got.error;
      break;
    }
    if (got.value == 0) break;
    bytes.append(buffer, got.value);
  }
  files.close(handle.value);
  if (!failed.ok()) {
    error = std::strerror(failed.systemError);
    return std::nullopt;
  }
  return bytes;
}

}  // namespace

std::optional<CellFont> loadCellFont(const FontFiles& files, std::string& error) {
  std::string reason;
  std::optional<CellFont> font = CellFont::load(files.cells.path, reason);
  if (!font) {
    error = fontError(files.cells, reason);
    return std::nullopt;
  }
  // The 16-row console font lacks some of code page 437 (the half blocks,
  // the card suits ...), which the 8-row one of the same package has.
  std::optional<BitmapFont> eightRows = BitmapFont::load(files.bitmap.path, reason);
  if (!eightRows) {
    error = fontError(files.bitmap, reason);
    return std::nullopt;
  }
  font->fillGapsFrom(*eightRows);
  return font;
}

std::optional<Fonts> loadFonts(const FontFiles& files, std::string& error) {
  auto fail = [&error](const FontFile& file, const std::string& reason) {
    error = fontError(file, reason);
    return std::nullopt;
  };
  std::string reason;
  std::optional<BitmapFont> bitmap = BitmapFont::load(files.bitmap.path, reason);
  if (!bitmap) return fail(files.bitmap, reason);
  Fonts fonts{*bitmap, {}, {}};
  for (int i = 0; i < kStrokedFonts; ++i) {
    std::optional<StrokeFont> font = StrokeFont::loadHershey(files.stroked[i].path, reason);
    if (!font) return fail(files.stroked[i], reason);
    fonts.stroked[i] = std::move(*font);
  }
  return fonts;
}

void addTerminalFonts(FileSystem& files, const std::vector<std::string>& folders, Fonts& fonts,
                      std::vector<std::string>& problems) {
  if (folders.empty()) return;
  for (int i = 0; i < kStrokedFonts; ++i) {
    fonts.missing[i] = true;
    for (const std::string& folder : folders) {
      FileResult<std::string> found = files.findFile(inFolder(folder, kTerminalFontNames[i]));
      if (!found.ok()) continue;
      std::string reason;
      std::optional<std::string> bytes = readWhole(files, found.value, kLargestBgiFont, reason);
      std::optional<StrokeFont> font;
      if (bytes) font = readBgiFont(*bytes, reason);
      if (font) {
        fonts.stroked[i] = std::move(*font);
        fonts.missing[i] = false;
      } else {
        problems.push_back(found.value + ": " + reason);
      }
      break;
    }
  }
}

}  // namespace voxmere::preview
