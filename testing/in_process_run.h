// Whole runs of the program inside a test or fuzzing process: runProgram
// over a file system double, with what it writes kept in memory.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "runtime/file_system.h"
#include "runtime/text.h"
#include "ui/screen.h"

namespace voxmere {

// The date text of every in-process run, and the clock that gives it (noon
// of that day).
inline constexpr const char* kRunDate = "12-22-2026";
std::chrono::system_clock::time_point runClock();

struct InProcessRun {
  int exitCode = -1;
  std::string output;   // standard output: the run-time error report
  std::string notices;  // standard error
  // The number of the error in the first report line; 0 when there is none.
  int error() const;
};

// runProgram with `arguments` over `files`, the date kRunDate, and `screen`
// (a headless one writing to the notices when null); `utf8` as if the
// locale's character set were UTF-8.
InProcessRun runInProcess(FileSystem& files, const std::vector<std::string>& arguments,
                          Screen* screen = nullptr, bool utf8 = false);
// The same with the command tail as one argument (none when it is empty).
InProcessRun runInProcess(FileSystem& files, const Text& commandTail, Screen* screen = nullptr);

}  // namespace voxmere
