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

// The board folder of every in-process run, as its notices name it (the
// in-memory file system's).
inline constexpr const char* kRunFolder = "/srv/bbs";

// The line on standard error after a run-time error of `file` for the
// system's `systemError`, its words followed by `after` (" while listing the
// folder"): the reason, then what to do, as the run writes it. `folder` is
// the board folder's path.
std::string errorLine(const std::string& file, int systemError,
                      const std::string& folder = kRunFolder, const std::string& after = "");

struct InProcessRun {
  int exitCode = -1;
  std::string output;   // standard output: the run-time error report
  std::string notices;  // standard error
  // The number of the error in the first report line; 0 when there is none.
  int error() const;
};

// runProgram with `arguments` over `files`, the date kRunDate, and `screen`
// (a headless one writing to the notices when null); `utf8` as if the
// locale's character set were UTF-8, `missingLocale` as if the locale of
// that name were not installed.
InProcessRun runInProcess(FileSystem& files, const std::vector<std::string>& arguments,
                          Screen* screen = nullptr, bool utf8 = false,
                          const std::string& missingLocale = "");
// The same with the command tail as one argument (none when it is empty).
InProcessRun runInProcess(FileSystem& files, const Text& commandTail, Screen* screen = nullptr);

}  // namespace voxmere
