// The room of buttons: the button style and the buttons drawn in it
// (1B 1U), with their labels in the current font.
#pragma once

#include "preview/button.h"
#include "preview/command_table.h"
#include "preview/scene.h"
#include "preview/text_painter.h"

namespace voxmere::preview {

class ButtonCommands {
 public:
  ButtonCommands(Scene& scene, TextPainter& painter) : scene_(scene), painter_(painter) {}
  void enlist(CommandTable& table);

 private:
  void style(const RipCommand& command, ArgumentReader& args);
  void button(const RipCommand& command, ArgumentReader& args);

  Scene& scene_;
  TextPainter& painter_;
  ButtonStyle style_;
};

}  // namespace voxmere::preview
