#include "fuzz/whole_run.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "app/command_tail.h"
#include "app/end_run.h"
#include "app/generation.h"
#include "runtime/run_error.h"
#include "runtime/text_file.h"
#include "ui/screen.h"

namespace voxmere::fuzz {
namespace {

[[noreturn]] void throwRunEnded(int exitCode) { throw RunEnded{exitCode}; }

void forgetRun() {
  resetFileChannels();
  resetEndOfRun();
}

}  // namespace

RunEnding catchRunEnd(const std::function<void()>& body) {
  RunEnding ending;
  setProcessExit(throwRunEnded);
  try {
    body();
  } catch (const RunEnded& ended) {
    ending.ended = true;
    ending.exitCode = ended.exitCode;
    if (ended.exitCode == kExitRunError) ending.error = lastRunError();
  }
  setProcessExit(nullptr);
  forgetRun();
  return ending;
}

CapturedOutput::CapturedOutput(int fd)
    : fd_(fd), memory_(::memfd_create("captured-output", 0)), saved_(::dup(fd)) {
  if (memory_ < 0 || saved_ < 0) propertyFailed("cannot capture an output");
  if (fd == STDOUT_FILENO) std::fflush(stdout);
  if (fd == STDERR_FILENO) std::fflush(stderr);
  ::dup2(memory_, fd_);
}

CapturedOutput::~CapturedOutput() { finish(); }

std::string CapturedOutput::finish() {
  if (saved_ < 0) return {};
  if (fd_ == STDOUT_FILENO) std::fflush(stdout);
  if (fd_ == STDERR_FILENO) std::fflush(stderr);
  ::dup2(saved_, fd_);
  ::close(saved_);
  saved_ = -1;
  std::string text;
  char block[4096];
  ::lseek(memory_, 0, SEEK_SET);
  for (ssize_t count; (count = ::read(memory_, block, sizeof block)) > 0;) {
    text.append(block, static_cast<size_t>(count));
  }
  ::close(memory_);
  return text;
}

WholeRun runWholeProgram(MemoryFileSystem& files, const std::string& tail) {
  WholeRun run;
  forgetRun();
  installFileSystem(&files);
  setCommandTail(tail);
  HeadlessScreen screen;
  setEndOfRunSteps({.shutDownWindows = nullptr,
                    .afterWindows =
                        [&run] {
                          CapturedOutput notices(STDERR_FILENO);
                          reportLeftOutLines();
                          run.notices = notices.finish();
                        },
                    .errorPrompt = nullptr});
  CapturedOutput report(STDOUT_FILENO);
  run.ending = catchRunEnd([&] {
    screen.createStatusWindow();
    runStartupChecks(screen);
    screen.showStatusWindow([&] { generateBulletin(screen, [] { return Text(kFuzzDate); }); });
  });
  run.report = report.finish();
  installFileSystem(nullptr);
  return run;
}

void propertyFailed(const std::string& what) {
  std::fprintf(stderr, "\nPROPERTY FAILED: %s\n", what.c_str());
  std::fflush(stderr);
  std::abort();
}

}  // namespace voxmere::fuzz
