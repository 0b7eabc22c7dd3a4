#include "ui/status_window.h"

#include "ui/display_rule.h"
#include "ui/layout.h"
#include "ui/paint.h"

namespace voxmere {

void StatusWindow::show() {
  shown_ = true;
  terminal_.takeResize();  // the whole window is drawn now anyway
  drawWhole();
  terminal_.flush();
}

void StatusWindow::setLine(StatusLine line, const Text& text) {
  texts_[static_cast<size_t>(line)] = text;
  if (!shown_) return;
  // A terminal that changed its size has lost the window: draw all of it.
  if (terminal_.takeResize()) {
    drawWhole();
  } else {
    drawLine(line);
  }
  terminal_.flush();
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
  drawDisplayLine(terminal_, statusLineRect(line),
                  firstDisplayLine(this->line(line), kStatusLineWidth), kWindowColours);
}

}  // namespace voxmere
