// The room of graphics text: the font style and text drawn at a place or
// at the drawing position (Y @ T m), and text blocks of lines in a region
// (1T 1t 1E), in the drawing colour and write mode.
#pragma once

#include <optional>
#include <string_view>

#include "preview/commands/scene.h"
#include "preview/commands/text_variables.h"
#include "preview/fonts/text_painter.h"
#include "preview/rip/command_table.h"

namespace voxmere::preview {

class TextCommands {
 public:
  TextCommands(Scene& scene, TextPainter& painter, const TextVariables& variables)
      : scene_(scene), painter_(painter), variables_(variables) {}
  void enlist(CommandTable& table);

 private:
  void fontStyle(const RipCommand& command, ArgumentReader& args);
  void move(const RipCommand& command, ArgumentReader& args);
  void textAt(const RipCommand& command, ArgumentReader& args);
  void textHere(const RipCommand& command, ArgumentReader& args);
  void beginRegion(const RipCommand& command, ArgumentReader& args);
  void regionText(const RipCommand& command, ArgumentReader& args);

  // `text` as a command holds it, escapes, text variables and all, from
  // (x, y) of the viewport; the drawing position moves past it.
  void draw(int x, int y, std::string_view text);

  Scene& scene_;
  TextPainter& painter_;
  const TextVariables& variables_;
  // The text block under way: its region on the screen and where its next
  // line goes.
  struct Region {
    Rect area;
    int nextTop;
  };
  std::optional<Region> region_;
};

}  // namespace voxmere::preview
