// What run control asks of the screen: the status window, its four status
// lines, the start-up message box and the key prompt after a run-time error.
#pragma once

#include <unistd.h>

#include <memory>
#include <string_view>

#include "runtime/interrupt.h"
#include "runtime/text.h"

namespace voxmere {

// The four status lines, under their design names Label4 to Label7.
enum class StatusLine {
  kAction,      // Label4
  kTitle,       // Label5
  kCompletion,  // Label6
  kProgress,    // Label7
};

class Screen {
 public:
  virtual ~Screen() = default;

  // Builds the status window with four empty lines; draws nothing.
  virtual void createStatusWindow() = 0;
  // Draws the window. It holds nothing that can take the input focus, so it
  // takes the focus itself once it is visible: true when this showing gave
  // it its first focus, the moment the generation starts.
  virtual bool showStatusWindow() = 0;
  // Stores the text and redraws that line; the line shows it on return.
  virtual void setStatusLine(StatusLine line, const Text& text) = 0;
  // False when status lines are never seen, so nobody need compose them.
  virtual bool showsStatusLines() const { return true; }
  // Shows a one-button box and returns once it has been dismissed. Where
  // the message is a line on standard error instead, `lineDetail` (if any)
  // follows it after a space: what the box's words leave out.
  virtual void showMessageBox(const Text& message, std::string_view lineDetail) = 0;
  // Takes the windows down and leaves the terminal as it was found.
  virtual void shutDownWindows() = 0;
  // After a run-time error: when standard input and output are both the
  // console, CR LF, "Press any key to return to system", one key, CR LF.
  virtual void errorKeyPrompt() = 0;
};

// The screen used when there is no terminal to draw on: nothing is drawn and
// a message box is one line on `messageFd` (standard error), after "voxmere: ".
class HeadlessScreen : public Screen {
 public:
  explicit HeadlessScreen(int messageFd = STDERR_FILENO) : messageFd_(messageFd) {}
  void createStatusWindow() override {}
  bool showStatusWindow() override { return true; }
  void setStatusLine(StatusLine, const Text&) override {}
  bool showsStatusLines() const override { return false; }
  void showMessageBox(const Text& message, std::string_view lineDetail) override;
  void shutDownWindows() override {}
  void errorKeyPrompt() override {}

 private:
  int messageFd_;
};

// The terminal screen when a controlling terminal can be opened and set up,
// else a HeadlessScreen; its waits stop for `interrupts`.
std::unique_ptr<Screen> openScreen(const Interrupts& interrupts);

}  // namespace voxmere
