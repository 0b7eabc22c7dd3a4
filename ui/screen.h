// What run control asks of the screen: the status window, its four status
// lines, the start-up message box and the key prompt after a run-time error.
#pragma once

#include <functional>

#include "runtime/text.h"

namespace voxmere {

enum class StatusLine {
  kLabel4,  // action line
  kLabel5,  // title line
  kLabel6,  // completion line
  kLabel7,  // progress line
};

class Screen {
 public:
  virtual ~Screen() = default;

  // Builds the status window with four empty lines; draws nothing.
  virtual void createStatusWindow() = 0;
  // Draws the window; calls `onFirstFocus` once, when the window has first
  // received the input focus (it never returns from there in a real run).
  virtual void showStatusWindow(const std::function<void()>& onFirstFocus) = 0;
  // Stores the text and redraws that line; the line shows it on return.
  virtual void setStatusLine(StatusLine line, const Text& text) = 0;
  // False when status lines are never seen, so nobody need compose them.
  virtual bool showsStatusLines() const { return true; }
  // Shows a one-button box and returns once it has been dismissed.
  virtual void showMessageBox(const Text& message) = 0;
  // Takes the windows down and leaves the terminal as it was found.
  virtual void shutDownWindows() = 0;
  // After a run-time error: when standard input and output are both the
  // console, CR LF, "Press any key to return to system", one key, CR LF.
  virtual void errorKeyPrompt() = 0;
};

// The screen used when there is no terminal to draw on: nothing is drawn and
// a message box is one line on standard error.
class HeadlessScreen : public Screen {
 public:
  void createStatusWindow() override {}
  void showStatusWindow(const std::function<void()>& onFirstFocus) override { onFirstFocus(); }
  void setStatusLine(StatusLine, const Text&) override {}
  bool showsStatusLines() const override { return false; }
  void showMessageBox(const Text& message) override;
  void shutDownWindows() override {}
  void errorKeyPrompt() override {}
};

}  // namespace voxmere

#include <memory>

namespace voxmere {

// The terminal screen when a controlling terminal can be opened and set up,
// else a HeadlessScreen.
std::unique_ptr<Screen> openScreen();

}  // namespace voxmere
