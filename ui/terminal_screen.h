// The screen drawn on a terminal: the status window and the message boxes.
#pragma once

#include <functional>
#include <memory>

#include "ui/screen.h"
#include "ui/status_window.h"
#include "ui/terminal.h"

namespace voxmere {

class TerminalScreen : public Screen {
 public:
  // `interrupted` tells a waiting message box that a signal asks the run to
  // stop; by default the run's own interrupt record.
  explicit TerminalScreen(std::unique_ptr<Terminal> terminal,
                          std::function<bool()> interrupted = {});
  ~TerminalScreen() override;

  void createStatusWindow() override;
  bool showStatusWindow() override;
  void setStatusLine(StatusLine line, const Text& text) override;
  void showMessageBox(const Text& message) override;
  void shutDownWindows() override;
  void errorKeyPrompt() override;

 private:
  std::unique_ptr<Terminal> terminal_;
  std::function<bool()> interrupted_;
  std::unique_ptr<StatusWindow> window_;
  bool focusReported_ = false;
  bool down_ = false;
};

}  // namespace voxmere
