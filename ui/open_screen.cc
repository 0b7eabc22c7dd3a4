#include <fcntl.h>
#include <unistd.h>

#include <csignal>

#include "ui/key_prompt.h"
#include "ui/ncurses_terminal.h"
#include "ui/screen.h"
#include "ui/terminal_screen.h"

namespace voxmere {
namespace {

// Nothing to draw on, but the key prompt after a run-time error still
// belongs to an interactive console (a dumb terminal, say).
class ConsoleHeadlessScreen final : public HeadlessScreen {
 public:
  void errorKeyPrompt() override { runErrorKeyPrompt(processConsole()); }
};

// Started in the background (its process group is not the terminal's
// foreground group): touching the terminal would stop the run.
bool startedInTheBackground() {
  int fd = ::open("/dev/tty", O_RDONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;  // no controlling terminal to be stopped by
  const pid_t foreground = ::tcgetpgrp(fd);
  ::close(fd);
  return foreground != ::getpgrp();
}

}  // namespace

std::unique_ptr<Screen> openScreen() {
  if (startedInTheBackground()) {
    // Headless from the start, and a message on a terminal still gets out
    // when the terminal stops background writers.
    ::signal(SIGTTOU, SIG_IGN);
    return std::make_unique<HeadlessScreen>();
  }
  if (auto terminal = NcursesTerminal::open()) {
    return std::make_unique<TerminalScreen>(std::move(terminal));
  }
  return std::make_unique<ConsoleHeadlessScreen>();
}

}  // namespace voxmere
