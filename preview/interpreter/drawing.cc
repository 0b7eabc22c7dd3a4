#include "preview/interpreter/drawing.h"

namespace voxmere::preview {

RipDrawing::RipDrawing(Interpreter& interpreter)
    : interpreter_(interpreter), reader_(kLongestLine) {}

void RipDrawing::draw(const Line& line) {
  if (going_) going_ = interpreter_.line(line);
}

bool RipDrawing::feed(std::string_view bytes) {
  if (!going_ || finished_) return false;
  reader_.feed(bytes, [this](const Line& line) { draw(line); });
  return going_;
}

void RipDrawing::finish() {
  if (!going_ || finished_) return;
  finished_ = true;
  reader_.finish([this](const Line& line) { draw(line); });
  if (going_) going_ = interpreter_.finish();
}

void drawBytes(std::string_view bytes, Interpreter& interpreter) {
  RipDrawing drawing(interpreter);
  drawing.feed(bytes);
  drawing.finish();
}

}  // namespace voxmere::preview
