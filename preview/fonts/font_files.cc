#include "preview/fonts/font_files.h"

#include <algorithm>
#include <filesystem>

#include "preview/fonts/bgi_font.h"
#include "runtime/file_channels.h"
#include "runtime/folder_files.h"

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

std::string carriedFontFolder(FileSystem& files) {
  FileResult<std::string> program = files.linkTarget("/proc/self/exe");
  if (!program.ok()) return "/usr/share/voxmere-preview/fonts";
  const std::filesystem::path prefix =
      std::filesystem::path(program.value).parent_path().parent_path();
  return (prefix / "share/voxmere-preview/fonts").string();
}

namespace {

// A failure that says there is no such entry, or no folder on its way.
bool isAbsent(const FileError& error) {
  return error.failure == FileFailure::kNotFound ||
         error.failure == FileFailure::kDirectoryNotFound;
}

}  // namespace

FontFiles installedFontFiles(FileSystem& files, const std::string& carriedFolder) {
  FontFiles fontFiles = debianFontFiles();
  FileResult<std::vector<DirectoryEntry>> carried = files.listFolder(carriedFolder);
  // A folder that is there but cannot be listed keeps its fonts: reading
  // them then names it and its failure.
  const bool unlisted = !carried.ok() && !isAbsent(carried.error);
  for (FontFile* font : {&fontFiles.bitmap, &fontFiles.cells}) {
    const std::string name = font->path.substr(font->path.rfind('/') + 1);
    bool there = unlisted;
    for (const DirectoryEntry& entry : carried.value) {
      there |= entry.name == name &&
               (entry.kind == EntryKind::kFile || entry.kind == EntryKind::kReadOnlyFile);
    }
    if (there) *font = {inFolder(carriedFolder, name), "voxmere-preview"};
  }
  return fontFiles;
}

namespace {

// "PATH: reason; it comes with the Debian package NAME: apt install
// --reinstall NAME".
std::string fontError(const FontFile& file, const std::string& reason) {
  return file.path + ": " + reason + "; it comes with the Debian package " + file.package +
         ": apt install --reinstall " + file.package;
}

}  // namespace

std::optional<CellFont> loadCellFont(FileSystem& files, const FontFiles& fontFiles,
                                     std::string& error) {
  std::string reason;
  std::optional<CellFont> font = CellFont::load(files, fontFiles.cells.path, reason);
  if (!font) {
    error = fontError(fontFiles.cells, reason);
    return std::nullopt;
  }
  // The 16-row console font lacks some of code page 437 (the half blocks,
  // the card suits ...), which the 8-row one of the same package has.
  std::optional<BitmapFont> eightRows = BitmapFont::load(files, fontFiles.bitmap.path, reason);
  if (!eightRows) {
    error = fontError(fontFiles.bitmap, reason);
    return std::nullopt;
  }
  font->fillGapsFrom(*eightRows);
  return font;
}

std::optional<Fonts> loadFonts(FileSystem& files, const FontFiles& fontFiles, std::string& error) {
  auto fail = [&error](const FontFile& file, const std::string& reason) {
    error = fontError(file, reason);
    return std::nullopt;
  };
  std::string reason;
  std::optional<BitmapFont> bitmap = BitmapFont::load(files, fontFiles.bitmap.path, reason);
  if (!bitmap) return fail(fontFiles.bitmap, reason);
  Fonts fonts{*bitmap, {}, {}};
  for (int i = 0; i < kStrokedFonts; ++i) {
    std::optional<StrokeFont> font =
        StrokeFont::loadHershey(files, fontFiles.stroked[i].path, reason);
    if (!font) return fail(fontFiles.stroked[i], reason);
    fonts.stroked[i] = std::move(*font);
  }
  return fonts;
}

void addBgiBitmapFont(FileSystem& files, const std::string& sources, Fonts& fonts,
                      std::vector<std::string>& problems) {
  FileResult<std::vector<DirectoryEntry>> versions = files.listFolder(sources);
  if (!versions.ok()) {
    // Not installed: font 0 stays, and nothing is said.
    if (!isAbsent(versions.error)) {
      problems.push_back(sources + ": " + listingFailureReason(versions.error));
    }
    return;
  }
  std::vector<std::string> names;
  for (const DirectoryEntry& entry : versions.value) {
    if (entry.kind == EntryKind::kDirectory) names.push_back(entry.name);
  }
  std::sort(names.rbegin(), names.rend());
  for (const std::string& version : names) {
    const std::string path = inFolder(inFolder(sources, version), kBgiFontInSources);
    FileResult<std::optional<EntryKind>> kind = files.entryKind(path);
    if (!kind.ok() || !kind.value) continue;  // this version has none
    std::string reason;
    std::optional<std::string> bytes =
        readRegularFile(files, path, kLargestPascalFont, "larger than BGI's 8x8 font", reason);
    std::optional<BitmapFont> font;
    if (bytes) font = BitmapFont::fromPascalSource(*bytes, reason);
    if (font) {
      fonts.bitmap = *font;
    } else {
      problems.push_back(path + ": " + reason);
    }
    return;
  }
}

void addTerminalFonts(FileSystem& files, const std::vector<std::string>& folders, Fonts& fonts,
                      std::vector<std::string>& problems) {
  if (folders.empty()) return;
  addBgiBitmapFont(files, kFreePascalSources, fonts, problems);
  FolderSearch search(files, folders);
  for (int i = 0; i < kStrokedFonts; ++i) {
    fonts.missing[i] = true;
    std::string passedOver;
    std::optional<std::string> path = search.find(kTerminalFontNames[i], passedOver);
    if (!path) {
      if (!passedOver.empty()) problems.push_back(passedOver);
      continue;
    }
    std::string reason;
    std::optional<std::string> bytes =
        readRegularFile(files, *path, kLargestBgiFont, "larger than any BGI stroked font", reason);
    std::optional<StrokeFont> font;
    if (bytes) font = readBgiFont(*bytes, reason);
    if (font) {
      fonts.stroked[i] = std::move(*font);
      fonts.missing[i] = false;
    } else {
      problems.push_back(*path + ": " + reason);
    }
  }
}

}  // namespace voxmere::preview
