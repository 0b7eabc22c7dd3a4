#include "ui/key_prompt.h"
#include "ui/ncurses_terminal.h"
#include "ui/screen.h"
#include "ui/terminal_screen.h"
#include "ui/terminal_signals.h"

namespace voxmere {
namespace {

// Nothing to draw on, but the key prompt after a run-time error still
// belongs to an interactive console (a dumb terminal, say).
class ConsoleHeadlessScreen final : public HeadlessScreen {
 public:
  explicit ConsoleHeadlessScreen(const Interrupts& interrupts) : interrupts_(interrupts) {}
  void errorKeyPrompt() override { runErrorKeyPrompt(processConsole(interrupts_)); }

 private:
  const Interrupts& interrupts_;
};

}  // namespace

std::unique_ptr<Screen> openScreen(const Interrupts& interrupts) {
  // Touching the terminal from the background would stop the run: headless
  // from the start.
  if (startedInTheBackground()) {
    keepLinesFromTheBackground();
    return std::make_unique<HeadlessScreen>();
  }
  if (auto terminal = NcursesTerminal::open()) {
    return std::make_unique<TerminalScreen>(std::move(terminal), interrupts);
  }
  return std::make_unique<ConsoleHeadlessScreen>(interrupts);
}

}  // namespace voxmere
