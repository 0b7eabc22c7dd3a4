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

}  // namespace

std::unique_ptr<Screen> openScreen() {
  if (auto terminal = NcursesTerminal::open()) {
    return std::make_unique<TerminalScreen>(std::move(terminal));
  }
  return std::make_unique<ConsoleHeadlessScreen>();
}

}  // namespace voxmere
