// The room of the graphics state: drawing colour, palette, write mode,
// line and fill styles, the viewport and its erasing (c Q a W = S s v E).
#pragma once

#include "preview/commands/scene.h"
#include "preview/rip/command_table.h"

namespace voxmere::preview {

class StateCommands {
 public:
  explicit StateCommands(Scene& scene) : scene_(scene) {}
  void enlist(CommandTable& table);

 private:
  void colour(const RipCommand& command, ArgumentReader& args);
  void palette(const RipCommand& command, ArgumentReader& args);
  void onePaletteEntry(const RipCommand& command, ArgumentReader& args);
  void writeMode(const RipCommand& command, ArgumentReader& args);
  void lineStyle(const RipCommand& command, ArgumentReader& args);
  void fillStyle(const RipCommand& command, ArgumentReader& args);
  void fillPattern(const RipCommand& command, ArgumentReader& args);
  void viewport(const RipCommand& command, ArgumentReader& args);
  void eraseViewport();

  Scene& scene_;
};

}  // namespace voxmere::preview
