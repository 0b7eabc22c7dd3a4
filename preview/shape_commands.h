// The room of shapes and fills: lines, rectangles and bars, drawn in the
// graphics state inside the viewport.
#pragma once

#include "preview/command_table.h"
#include "preview/scene.h"

namespace voxmere::preview {

class ShapeCommands {
 public:
  explicit ShapeCommands(Scene& scene) : scene_(scene) {}
  void enlist(CommandTable& table);

 private:
  void line(const RipCommand& command, ArgumentReader& args);
  void rectangle(const RipCommand& command, ArgumentReader& args);
  void bar(const RipCommand& command, ArgumentReader& args);

  // A line of the viewport in the line style, colour and write mode.
  void drawLine(int x0, int y0, int x1, int y1);

  Scene& scene_;
};

}  // namespace voxmere::preview
