// A whole input through the interpreter: bytes to lines to pictures.
#pragma once

#include <string_view>

#include "preview/interpreter/interpreter.h"
#include "preview/rip/line_reader.h"

namespace voxmere::preview {

// Bytes as they come, cut into lines for the interpreter.
class RipDrawing {
 public:
  explicit RipDrawing(Interpreter& interpreter);

  // The next bytes of the input. False once the page sink stopped the
  // drawing.
  bool feed(std::string_view bytes);
  // The input ended: its last line, then the last page (once).
  void finish();

 private:
  void draw(const Line& line);  // while the page sink lets the drawing go on

  Interpreter& interpreter_;
  LineReader reader_;
  bool going_ = true;
  bool finished_ = false;
};

// Draws all of `bytes`, or until the page sink stops the drawing, and
// finishes the last page.
void drawBytes(std::string_view bytes, Interpreter& interpreter);

}  // namespace voxmere::preview
