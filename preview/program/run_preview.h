// A whole run of voxmere-preview: the arguments read, the input drawn to
// its pages, and what the run tells.
#pragma once

#include <string>
#include <vector>

#include "preview/fonts/font_files.h"
#include "preview/pages/signal_hold.h"
#include "runtime/file_system.h"

namespace voxmere::preview {

inline constexpr int kExitDone = 0;
// A file unreadable or unwritable, no such page, or the help or version
// text not written.
inline constexpr int kExitFileFailed = 1;
inline constexpr int kExitUsage = 2;

struct Outcome {
  int exitCode = kExitDone;
  std::string standardOutput;
  std::string standardError;  // whole lines
};

// Writes the outcome's texts to the two descriptors. A failed write of
// standard output is told on standard error and makes the exit code 1.
int deliver(const Outcome& outcome, int outputFd, int errorFd);

// Where voxmere-preview runs.
struct PreviewSurroundings {
  FileSystem& files;         // FILE is read and the pages written through it
  FileHandle standardInput;  // read for FILE "-"
  FontFiles fontFiles;
  SignalHold& signals;  // waiting while a page's temporary file exists
  long processId;       // makes the temporary names this run's own
  // Standard error is a terminal: the run names the pages it wrote (a run
  // under cron says nothing when all is well).
  bool errorsToATerminal = false;
};

// Runs voxmere-preview with `arguments` (without the program's name).
Outcome runPreview(const std::vector<std::string>& arguments,
                   const PreviewSurroundings& surroundings);

}  // namespace voxmere::preview
