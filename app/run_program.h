// One whole run of the program, from its arguments to its exit code.
#pragma once

#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/file_system.h"
#include "runtime/interrupt.h"
#include "runtime/text.h"
#include "ui/screen.h"

namespace voxmere {

inline constexpr int kExitNormal = 0;
inline constexpr int kExitNoActivityLog = 1;
inline constexpr int kExitOutputFailed = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitRunError = 255;

// Everything a run touches outside its own memory. main() passes the real
// ones; tests and the fuzz targets pass doubles.
struct RunSurroundings {
  FileSystem& files;
  // Whether a signal asked the run to stop; the run hands it to the screen,
  // the log's reader and every wait.
  const Interrupts& interrupts;
  // Called once the arguments are known to ask for a run (not for --help).
  std::function<std::unique_ptr<Screen>(const Interrupts&)> openScreen;
  // The clock, read once a run, as its work starts: the date of the
  // window's title and of both files, however long the run takes.
  std::function<std::chrono::system_clock::time_point()> clock;
  int outputFd = STDOUT_FILENO;  // the run-time error report, --help, --version
  int noticeFd = STDERR_FILENO;  // notices for the sysop
  // The character set the environment's locale names is UTF-8: a board
  // name typed in it is taken into the code page.
  bool utf8Arguments = false;
  // The environment's locale when it is not installed: a run says so.
  std::string missingLocale = {};
};

// Runs the program for the arguments after its name and gives the exit code:
// 0 after a normal end, 1 without an activity log, 2 for a usage error or no
// board name, 255 after a run-time error, 128 + N after signal N.
int runProgram(const std::vector<std::string>& arguments, const RunSurroundings& surroundings);

}  // namespace voxmere
