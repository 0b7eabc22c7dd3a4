// The screen drawn on a terminal: the status window and the message boxes.
#pragma once

#include <memory>

#include "runtime/interrupt.h"
#include "ui/screen.h"
#include "ui/status_window.h"
#include "ui/terminal.h"

namespace voxmere {

class TerminalScreen : public Screen {
 public:
  // A waiting message box or key prompt stops when `interrupts` says a
  // signal asked the run to stop.
  TerminalScreen(std::unique_ptr<Terminal> terminal, const Interrupts& interrupts);
  ~TerminalScreen() override;

  void createStatusWindow() override;
  bool showStatusWindow() override;
  void setStatusLine(StatusLine line, const Text& text) override;
  void showMessageBox(const Text& message, std::string_view lineDetail) override;
  void shutDownWindows() override;
  void errorKeyPrompt() override;

 private:
  std::unique_ptr<Terminal> terminal_;
  const Interrupts& interrupts_;
  std::unique_ptr<StatusWindow> window_;
  bool focusReported_ = false;
  bool down_ = false;
};

}  // namespace voxmere
