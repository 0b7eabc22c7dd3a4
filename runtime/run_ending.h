// Runs code that may end the run, inside a test process.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "runtime/memory_file_system.h"

namespace voxmere {

struct RunOutcome {
  bool ended = false;  // the body ended the run (normally or by an error)
  int exitCode = 0;
  int error = 0;       // the run-time error raised, 0 for none
  std::string report;  // what went to standard output
};

// Calls `body`; an endRun inside it comes back here instead of exiting.
RunOutcome runCatchingEnd(const std::function<void()>& body);

// The run-time error that `body` raises, 0 when it raises none.
int runErrorOf(const std::function<void()>& body);

// A fresh run over an in-memory file system.
class FreshRunTest : public ::testing::Test {
 protected:
  FreshRunTest();
  ~FreshRunTest() override;
  MemoryFileSystem files;
};

}  // namespace voxmere
