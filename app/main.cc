// voxmere BOARD NAME: writes WHO.RIP, today's callers, from Activity.001.
#include <cstdio>
#include <cstring>
#include <memory>

#include "app/command_tail.h"
#include "app/end_run.h"
#include "app/generation.h"
#include "app/interrupt.h"
#include "runtime/number.h"
#include "ui/screen.h"

namespace {

constexpr const char* kUsage =
    "Usage: voxmere BOARD NAME\n"
    "\n"
    "Run in the board's directory. Reads the activity log Activity.001 and\n"
    "writes WHO.RIP, a RIPscrip bulletin of today's callers and system events,\n"
    "titled \"Callers to BOARD NAME\". Letter case of the file names does not\n"
    "matter; the old WHO.RIP is replaced.\n"
    "\n"
    "Exit status: 0 when the bulletin was written or a start-up message was\n"
    "shown (no board name, no activity log); 255 after a numbered run-time\n"
    "error, reported on standard output; 128+N when stopped by signal N.\n"
    "\n"
    "  --help     show this text\n"
    "  --version  show the version\n";

}  // namespace

int main(int argc, char** argv) {
  using namespace voxmere;
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("voxmere %s\n", VOXMERE_VERSION);
    return 0;
  }

  installInterruptHandlers();
  setCommandTail(joinArguments(argc, argv));
  std::unique_ptr<Screen> screen = openScreen();
  Screen* theScreen = screen.get();
  setEndOfRunSteps({
      .shutDownWindows = [theScreen] { theScreen->shutDownWindows(); },
      .afterWindows = reportLeftOutLines,
      .errorPrompt = [theScreen] { theScreen->errorKeyPrompt(); },
  });

  screen->createStatusWindow();
  runStartupChecks(*screen);
  screen->showStatusWindow([theScreen] { generateBulletin(*theScreen, dateText); });
  // The generation ends the run itself; a window that never took the focus
  // still ends the run the one way.
  endRun(kExitNormal, false);
}
