#include "app/run_program.h"

#include <string_view>

#include "app/command_tail.h"
#include "app/generation.h"
#include "runtime/file_channels.h"
#include "runtime/interrupt.h"
#include "runtime/run_error.h"
#include "runtime/write_fully.h"

namespace voxmere {
namespace {

constexpr std::string_view kUsage =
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

constexpr std::string_view kVersion = "voxmere " VOXMERE_VERSION "\n";

// A run after its options: the screen, the open channels and the notes for
// the sysop, and the one place where every way of ending it is handled.
class Run {
 public:
  Run(Text commandTail, const RunSurroundings& surroundings)
      : surroundings_(surroundings),
        commandTail_(std::move(commandTail)),
        channels_(surroundings.files),
        screen_(surroundings.openScreen()) {}

  int go() {
    try {
      screen_->createStatusWindow();
      if (runStartupChecks(*screen_, surroundings_.files, commandTail_) != StartupCheck::kPassed) {
        return endNormally(kExitNormal);
      }
      screen_->showStatusWindow([this] {
        generateBulletin({surroundings_.files, channels_, *screen_, commandTail_,
                          surroundings_.today, leftOut_});
      });
      return endNormally(kExitNormal);
    } catch (const RaisedRunError& raised) {
      return endAfterError(raised);
    } catch (const RunInterrupted& interrupted) {
      return endNormally(128 + interrupted.signal);
    }
  }

 private:
  // Files written out and closed, windows down, notices: the exit code.
  int endNormally(int exitCode) {
    try {
      channels_.closeFiles();
    } catch (const RaisedRunError& raised) {
      return endAfterError(raised);
    }
    screen_->shutDownWindows();
    leftOut_.report(surroundings_.noticeFd);
    return exitCode;
  }

  // The windows go down first, so the report stays readable on the screen
  // that comes back. Closing the files can fail again: each failure gets its
  // own report, and what is left is closed after it.
  int endAfterError(RaisedRunError raised) {
    screen_->shutDownWindows();
    for (;;) {
      writeRunErrorReport(surroundings_.outputFd, raised.error, raised.place);
      try {
        channels_.closeFiles();
        break;
      } catch (const RaisedRunError& again) {
        raised = again;
      }
    }
    leftOut_.report(surroundings_.noticeFd);
    screen_->errorKeyPrompt();
    return kExitRunError;
  }

  const RunSurroundings& surroundings_;
  const Text commandTail_;
  FileChannels channels_;
  std::unique_ptr<Screen> screen_;
  LeftOutLines leftOut_;
};

}  // namespace

int runProgram(const std::vector<std::string>& arguments, const RunSurroundings& surroundings) {
  if (arguments.size() == 1 && arguments[0] == "--help") {
    writeFully(surroundings.outputFd, kUsage);
    return kExitNormal;
  }
  if (arguments.size() == 1 && arguments[0] == "--version") {
    writeFully(surroundings.outputFd, kVersion);
    return kExitNormal;
  }
  return Run(joinArguments(arguments), surroundings).go();
}

}  // namespace voxmere
