// The status window: a double-line frame with its title and four status
// lines, at a fixed place on the screen.
#pragma once

#include <array>

#include "runtime/text.h"
#include "ui/screen.h"
#include "ui/terminal.h"

namespace voxmere {

class StatusWindow {
 public:
  // The window with four empty lines; nothing is drawn yet.
  explicit StatusWindow(Terminal& terminal) : terminal_(terminal) {}

  // Draws the whole window and sends it to the terminal.
  void show();
  // Stores the text; a shown window redraws that one line (its 39 cells,
  // nothing else) and sends it before returning, through putAndFlush.
  void setLine(StatusLine line, const Text& text);
  const Text& line(StatusLine line) const { return texts_[static_cast<size_t>(line)]; }

 private:
  void drawWhole();
  void drawLine(StatusLine line);

  Terminal& terminal_;
  std::array<Text, 4> texts_;
  bool shown_ = false;
};

}  // namespace voxmere
