#include "preview/font_files.h"

namespace voxmere::preview {

FontFiles debianFontFiles() {
  const std::string hershey = "/usr/share/hershey-fonts/";
  const std::string hersheyPackage = "hershey-fonts-data";
  return {
      {"/usr/share/consolefonts/Uni2-VGA8.psf.gz", "console-setup-linux"},
      {{{hershey + "rowmant.jhf", hersheyPackage},
        {hershey + "futural.jhf", hersheyPackage},
        {hershey + "futuram.jhf", hersheyPackage},
        {hershey + "gothiceng.jhf", hersheyPackage}}},
      {"/usr/share/consolefonts/Uni2-VGA16.psf.gz", "console-setup-linux"},
  };
}

namespace {

// "PATH: reason (from the Debian package NAME)".
std::string fontError(const FontFile& file, const std::string& reason) {
  return file.path + ": " + reason + " (from the Debian package " + file.package + ")";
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
  std::array<StrokeFont, 4> stroked;
  for (size_t i = 0; i < stroked.size(); ++i) {
    std::optional<StrokeFont> font = StrokeFont::load(files.stroked[i].path, reason);
    if (!font) return fail(files.stroked[i], reason);
    stroked[i] = std::move(*font);
  }
  return Fonts{*bitmap, std::move(stroked)};
}

}  // namespace voxmere::preview
