#include "ui/status_window.h"

#include <algorithm>
#include <vector>

#include "ui/display_rule.h"
#include "ui/layout.h"
#include "ui/paint.h"

namespace voxmere {
namespace {

// A status line's 39 cells, painted as drawDisplayLine paints a line: the
// text's first display line, then blanks; marked characters highlighted.
std::vector<Cell> lineCells(const Text& text) {
  const DisplayLine line = firstDisplayLine(text, kStatusLineWidth);
  std::vector<Cell> cells(static_cast<size_t>(kStatusLineWidth), Cell{U' ', kWindowColours});
  const size_t shown = std::min(line.size(), cells.size());
  for (size_t i = 0; i < shown; ++i) {
    cells[i].character = displayedCharacter(line[i].byte);
    if (line[i].highlighted) cells[i].colours.foreground = kHighlightColour;
  }
  return cells;
}

}  // namespace

void StatusWindow::show() {
  shown_ = true;
  terminal_.takeResize();  // the whole window is drawn now anyway
  drawWhole();
  terminal_.flush();
}

void StatusWindow::setLine(StatusLine line, const Text& text) {
  texts_[static_cast<size_t>(line)] = text;
  if (!shown_) return;
  // A terminal that changed its size (or came back from a stop) has lost
  // the window: draw all of it.
  if (terminal_.takeResize()) {
    drawWhole();
    terminal_.flush();
    return;
  }
  // The progress line changes once per log row: only its cells go out.
  const Rect rect = statusLineRect(line);
  terminal_.putAndFlush(rect.top, rect.left, lineCells(this->line(line)));
}

void StatusWindow::drawWhole() {
  fillRect(terminal_, kStatusWindowFrame, kWindowColours);
  drawFrame(terminal_, kStatusWindowFrame, FrameLine::kDouble, kWindowColours);
  drawTitle(terminal_, kStatusWindowFrame, kStatusWindowTitle, kWindowColours);
  for (StatusLine line :
       {StatusLine::kAction, StatusLine::kTitle, StatusLine::kCompletion, StatusLine::kProgress}) {
    drawLine(line);
  }
}

void StatusWindow::drawLine(StatusLine line) {
  const Rect rect = statusLineRect(line);
  terminal_.put(rect.top, rect.left, lineCells(this->line(line)));
}

}  // namespace voxmere
