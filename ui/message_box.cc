#include "ui/message_box.h"

#include <string_view>

#include "ui/display_rule.h"
#include "ui/layout.h"
#include "ui/paint.h"

namespace voxmere {
namespace {

constexpr int kPollMilliseconds = 100;  // how soon a pending interrupt is noticed

// Draws the box for the terminal's present size; gives the button's place.
Rect drawBox(Terminal& terminal, const Text& message) {
  const DisplayLine line = firstDisplayLine(message, messageWidthLimit(terminal.columns()));
  const MessageBoxLayout layout =
      messageBoxLayout(static_cast<int>(line.size()), terminal.rows(), terminal.columns());
  fillRect(terminal, layout.box, kWindowColours);
  drawFrame(terminal, layout.box, FrameLine::kSingle, kWindowColours);
  drawDisplayLine(terminal, layout.message, line, kWindowColours);

  // The button: a framed face with the caption centred on its middle row.
  fillRect(terminal, layout.button, kButtonColours);
  drawFrame(terminal, layout.button, FrameLine::kSingle, kButtonColours);
  constexpr std::string_view kCaption = "OK";
  const Rect caption{layout.button.top + 1,
                     layout.button.left + (kButtonWidth - static_cast<int>(kCaption.size())) / 2, 1,
                     static_cast<int>(kCaption.size())};
  drawDisplayLine(terminal, caption, firstDisplayLine(kCaption, caption.width), kButtonColours);
  return layout.button;
}

bool dismisses(const Input& input, const Rect& button) {
  switch (input.kind) {
    case InputKind::kEnter:
    case InputKind::kEscape:
    case InputKind::kClosed:
      return true;
    case InputKind::kMouseClick:
      return button.contains(input.row, input.column);
    case InputKind::kNothing:
    case InputKind::kOtherKey:
      return false;
  }
  return false;
}

}  // namespace

bool messageBoxFits(const Text& message, int rows, int columns) {
  const DisplayLine line = firstDisplayLine(message, messageWidthLimit(columns));
  if (line != firstDisplayLine(message, static_cast<int>(message.size()) + 1)) return false;
  const Rect box = messageBoxLayout(static_cast<int>(line.size()), rows, columns).box;
  return box.top >= 0 && box.left >= 0 && box.bottom() < rows && box.right() < columns;
}

void runMessageBox(Terminal& terminal, const Text& message, const Interrupts& interrupts) {
  terminal.takeResize();
  Rect button = drawBox(terminal, message);
  terminal.flush();
  // A key typed before the box could be seen must not dismiss it.
  terminal.discardTypeAhead();
  terminal.setMouseReporting(true);
  while (interrupts.pending() == 0) {
    if (terminal.takeResize()) {
      button = drawBox(terminal, message);
      terminal.flush();
    }
    if (dismisses(terminal.readInput(kPollMilliseconds), button)) break;
  }
  terminal.setMouseReporting(false);
  terminal.clear();
  terminal.flush();
}

}  // namespace voxmere
