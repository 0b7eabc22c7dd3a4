// The room of buttons: the button style and the buttons drawn in it
// (1B 1U), with their labels in the current font. A button's image (the
// clipboard or an icon) comes from the image room.
#pragma once

#include "preview/commands/button.h"
#include "preview/commands/image_commands.h"
#include "preview/commands/scene.h"
#include "preview/commands/text_variables.h"
#include "preview/fonts/text_painter.h"
#include "preview/rip/command_table.h"

namespace voxmere::preview {

class ButtonCommands {
 public:
  ButtonCommands(Scene& scene, TextPainter& painter, ImageCommands& images,
                 const TextVariables& variables)
      : scene_(scene), painter_(painter), images_(images), variables_(variables) {}
  void enlist(CommandTable& table);

 private:
  void style(const RipCommand& command, ArgumentReader& args);
  void button(const RipCommand& command, ArgumentReader& args);

  Scene& scene_;
  TextPainter& painter_;
  ImageCommands& images_;
  const TextVariables& variables_;
  ButtonStyle style_;
};

}  // namespace voxmere::preview
