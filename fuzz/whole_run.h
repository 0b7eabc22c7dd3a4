// Whole runs of the program inside a fuzzing process, over the in-memory
// file system, with standard output and standard error caught.
#pragma once

#include <functional>
#include <string>

#include "runtime/memory_file_system.h"

namespace voxmere::fuzz {

struct RunEnding {
  bool ended = false;  // the body ended the run (normally or by an error)
  int exitCode = -1;
  int error = 0;  // the run-time error raised, 0 for none
};

// Calls `body`; an endRun inside it comes back here instead of exiting.
// Every channel, end action and end step is forgotten before and after.
RunEnding catchRunEnd(const std::function<void()>& body);

// Sends file descriptor `fd` into memory while it lives.
class CapturedOutput {
 public:
  explicit CapturedOutput(int fd);
  ~CapturedOutput();
  CapturedOutput(const CapturedOutput&) = delete;
  CapturedOutput& operator=(const CapturedOutput&) = delete;
  // Stops the capture and gives what was written.
  std::string finish();

 private:
  int fd_;
  int memory_;
  int saved_;
};

struct WholeRun {
  RunEnding ending;
  std::string report;   // standard output
  std::string notices;  // standard error once the windows are down
};

inline constexpr const char* kFuzzDate = "12-22-2026";

// Start-up checks and generation with the command tail `tail`, the date
// kFuzzDate and a screen that draws nothing, on the board in `files`.
WholeRun runWholeProgram(MemoryFileSystem& files, const std::string& tail);

// Writes the message and aborts, so libFuzzer keeps the input.
[[noreturn]] void propertyFailed(const std::string& what);

}  // namespace voxmere::fuzz
