#include "ui/terminal_screen.h"

#include <cstdio>
#include <new>
#include <utility>

#include "runtime/run_error.h"
#include "ui/key_prompt.h"
#include "ui/message_box.h"

namespace voxmere {

TerminalScreen::TerminalScreen(std::unique_ptr<Terminal> terminal, const Interrupts& interrupts)
    : terminal_(std::move(terminal)), interrupts_(interrupts) {}

TerminalScreen::~TerminalScreen() { shutDownWindows(); }

void TerminalScreen::createStatusWindow() {
  try {
    window_ = std::make_unique<StatusWindow>(*terminal_);
  } catch (const std::bad_alloc&) {
    raiseRunError(RunError::kOutOfMemory);
  }
}

// Once the window's drawing has been sent to the terminal, it is visible:
// that counts as its first focus, reported exactly once.
bool TerminalScreen::showStatusWindow() {
  if (!window_) createStatusWindow();
  if (!down_) window_->show();
  return !std::exchange(focusReported_, true);
}

void TerminalScreen::setStatusLine(StatusLine line, const Text& text) {
  if (!window_ || down_) return;
  window_->setLine(line, text);
}

void TerminalScreen::showMessageBox(const Text& message, std::string_view lineDetail) {
  // A terminal too small for the whole box: the message the headless way,
  // with the terminal given back first so that the line stays readable.
  if (!down_ && !messageBoxFits(message, terminal_->rows(), terminal_->columns())) {
    shutDownWindows();
  }
  if (!down_ && !terminal_->inTheBackground()) {
    runMessageBox(*terminal_, message, interrupts_);
    // A signal that ended the wait ends the run, with the box already gone.
    interrupts_.stopIfInterrupted();
    if (!terminal_->inTheBackground()) return;
  }
  // Nobody can answer a box in the background (Ctrl-Z, then bg): the
  // message the headless way too.
  HeadlessScreen().showMessageBox(message, lineDetail);
}

void TerminalScreen::shutDownWindows() {
  if (std::exchange(down_, true)) return;
  terminal_->stop();
}

void TerminalScreen::errorKeyPrompt() {
  shutDownWindows();
  runErrorKeyPrompt(processConsole(interrupts_));
}

}  // namespace voxmere
