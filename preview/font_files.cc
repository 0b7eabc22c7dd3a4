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
  };
}

std::optional<Fonts> loadFonts(const FontFiles& files, std::string& error) {
  auto fail = [&error](const FontFile& file, const std::string& reason) {
    error = file.path + ": " + reason + " (from the Debian package " + file.package + ")";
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
