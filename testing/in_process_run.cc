#include "testing/in_process_run.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <span>

#include "app/error_advice.h"
#include "app/run_program.h"
#include "runtime/interrupt.h"
#include "runtime/run_error.h"
#include "testing/runtime_forms.h"

namespace voxmere {
namespace {

// A file in memory that a run writes to through its descriptor.
class MemoryOutput {
 public:
  MemoryOutput() : fd_(::memfd_create("voxmere-output", MFD_CLOEXEC)) {
    if (fd_ < 0) {
      std::perror("memfd_create");
      std::abort();
    }
  }
  ~MemoryOutput() { ::close(fd_); }
  MemoryOutput(const MemoryOutput&) = delete;
  MemoryOutput& operator=(const MemoryOutput&) = delete;
  int fd() const { return fd_; }
  std::string bytes() const {
    std::string text;
    char block[4096];
    for (off_t at = 0;;) {
      ssize_t count = ::pread(fd_, block, sizeof block, at);
      if (count <= 0) break;
      text.append(block, static_cast<size_t>(count));
      at += count;
    }
    return text;
  }

 private:
  int fd_;
};

// Hands a screen that the caller keeps to the run, which owns what it opens.
class BorrowedScreen final : public Screen {
 public:
  explicit BorrowedScreen(Screen& screen) : screen_(screen) {}
  void createStatusWindow() override { screen_.createStatusWindow(); }
  bool showStatusWindow() override { return screen_.showStatusWindow(); }
  void setStatusLine(StatusLine line, const Text& text) override {
    screen_.setStatusLine(line, text);
  }
  bool showsStatusLines() const override { return screen_.showsStatusLines(); }
  void showMessageBox(const Text& message, std::string_view lineDetail) override {
    screen_.showMessageBox(message, lineDetail);
  }
  void shutDownWindows() override { screen_.shutDownWindows(); }
  void errorKeyPrompt() override { screen_.errorKeyPrompt(); }

 private:
  Screen& screen_;
};

}  // namespace

std::chrono::system_clock::time_point runClock() { return localTime(2026, 12, 22, 12, 0, 0); }

std::string errorLine(const std::string& file, int systemError, const std::string& folder,
                      const std::string& after) {
  const RaisedRunError raised{RunError::kDeviceIoError, {}, systemError, file, {}};
  char room[4608];
  const std::string_view advice = errorAdvice(raised, {folder, "Activity.001"}, std::span(room));
  return "voxmere: " + file + ": " + std::strerror(systemError) + after +
         (advice.empty() ? "" : "; " + std::string(advice)) + "\n";
}

int InProcessRun::error() const {
  constexpr std::string_view kTail = " in module ";
  if (!output.starts_with("\r\n")) return 0;
  size_t end = output.find(kTail);
  if (end == std::string::npos) return 0;
  std::string_view message = std::string_view(output).substr(2, end - 2);
  for (int number = 1; number <= 255; ++number) {
    if (runErrorMessage(static_cast<RunError>(number)) == message) return number;
  }
  return 0;
}

InProcessRun runInProcess(FileSystem& files, const std::vector<std::string>& arguments,
                          Screen* screen, bool utf8, const std::string& missingLocale) {
  MemoryOutput output;
  MemoryOutput notices;
  InProcessRun run;
  // The process's own record: a test that installs the handlers and raises
  // a signal sees the run stop as the program would.
  const ProcessInterrupts interrupts;
  run.exitCode =
      runProgram(arguments, {.files = files,
                             .interrupts = interrupts,
                             .openScreen = [&](const Interrupts&) -> std::unique_ptr<Screen> {
                               if (screen) {
                                 return std::make_unique<BorrowedScreen>(*screen);
                               }
                               return std::make_unique<HeadlessScreen>(notices.fd());
                             },
                             .clock = runClock,
                             .outputFd = output.fd(),
                             .noticeFd = notices.fd(),
                             .utf8Arguments = utf8,
                             .missingLocale = missingLocale});
  run.output = output.bytes();
  run.notices = notices.bytes();
  return run;
}

InProcessRun runInProcess(FileSystem& files, const Text& commandTail, Screen* screen) {
  std::vector<std::string> arguments;
  if (!commandTail.empty()) arguments.push_back(commandTail);
  return runInProcess(files, arguments, screen);
}

}  // namespace voxmere
