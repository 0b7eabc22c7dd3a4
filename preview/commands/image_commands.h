// The room of images: the clipboard and icons (1C 1P 1I 1W), and the
// images of buttons that show the clipboard or an icon.
#pragma once

#include <string_view>

#include "preview/commands/scene.h"
#include "preview/icons/icon_library.h"
#include "preview/rip/command_table.h"

namespace voxmere::preview {

class ImageCommands {
 public:
  // `icons` may be null: then every icon is missing.
  ImageCommands(Scene& scene, IconLibrary* icons)
      : scene_(scene), icons_(icons != nullptr ? icons : &noIcons_) {}
  void enlist(CommandTable& table);

  // The icon `name` names, or nothing, its absence counted for `command`.
  const Image* icon(const RipCommand& command, std::string_view name);

 private:
  void copyToClipboard(const RipCommand& command, ArgumentReader& args);
  void pasteClipboard(const RipCommand& command, ArgumentReader& args);
  void loadIcon(const RipCommand& command, ArgumentReader& args);

  // `image` at (x, y) of the viewport in the paste mode; nothing when it
  // would reach past the screen's right edge, as a terminal refuses it.
  void paste(const Image& image, int x, int y, int mode);

  Scene& scene_;
  IconLibrary noIcons_;
  IconLibrary* icons_;
};

}  // namespace voxmere::preview
