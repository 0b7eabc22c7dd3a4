#include "runtime/run_ending.h"

#include <unistd.h>

#include <cstdio>

#include "app/end_run.h"
#include "runtime/run_error.h"
#include "runtime/text_file.h"

namespace voxmere {
namespace {

[[noreturn]] void throwRunEnded(int exitCode) { throw RunEnded{exitCode}; }

void resetRun() {
  resetFileChannels();
  resetEndOfRun();
}

// Sends standard output into a temporary file while it lives.
class StdoutCapture {
 public:
  StdoutCapture() : file_(std::tmpfile()), saved_(::dup(STDOUT_FILENO)) {
    std::fflush(stdout);
    ::dup2(::fileno(file_), STDOUT_FILENO);
  }
  ~StdoutCapture() { restore(); }
  std::string finish() {
    restore();
    std::string text;
    std::rewind(file_);
    for (int c; (c = std::fgetc(file_)) != EOF;) text += static_cast<char>(c);
    std::fclose(file_);
    file_ = nullptr;
    return text;
  }

 private:
  void restore() {
    if (saved_ < 0) return;
    std::fflush(stdout);
    ::dup2(saved_, STDOUT_FILENO);
    ::close(saved_);
    saved_ = -1;
  }
  std::FILE* file_;
  int saved_;
};

}  // namespace

RunOutcome runCatchingEnd(const std::function<void()>& body) {
  RunOutcome outcome;
  setProcessExit(throwRunEnded);
  StdoutCapture capture;
  try {
    body();
  } catch (const RunEnded& ended) {
    outcome.ended = true;
    outcome.exitCode = ended.exitCode;
    if (ended.exitCode == kExitRunError) outcome.error = lastRunError();
  }
  outcome.report = capture.finish();
  setProcessExit(nullptr);
  return outcome;
}

int runErrorOf(const std::function<void()>& body) { return runCatchingEnd(body).error; }

FreshRunTest::FreshRunTest() {
  resetRun();
  installFileSystem(&files);
}

FreshRunTest::~FreshRunTest() {
  resetRun();
  installFileSystem(nullptr);
}

}  // namespace voxmere
