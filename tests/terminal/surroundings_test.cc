// The built program in a real terminal under ordinary but unfriendly
// surroundings: signals while it draws or waits, a file size limit, a run
// started in the background, a terminal too small for a message box. Each
// run must leave the terminal and the board's files as the rules say.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "runtime/number.h"
#include "tests/program_run.h"
#include "tests/terminal/pane_checks.h"
#include "tests/terminal/tmux_pane.h"

namespace voxmere {
namespace {

bool onScreen(const std::vector<std::string>& rows, const std::string& text) {
  for (const std::string& row : rows) {
    if (row.find(text) != std::string::npos) return true;
  }
  return false;
}

// The board's files in the pane's directory, each with its bytes: all but
// those of the pane's own shell and tmux.
using Folder = std::map<std::string, std::string>;

Folder boardFiles(const TmuxPane& pane) {
  static const std::set<std::string> harness = {
      "tmux.conf", "run.sh",  "tmux.sock",   "stty.before",  "stty.after",
      "go",        "err.txt", "program.pid", "exit.partial", "exit.code"};
  Folder folder;
  for (const auto& entry : std::filesystem::directory_iterator(pane.directory())) {
    const std::string name = entry.path().filename().string();
    if (!harness.contains(name)) folder[name] = pane.readFile(name);
  }
  return folder;
}

// Names and sizes only: a failure must not print a log of megabytes.
std::string describe(const Folder& folder) {
  std::string text;
  for (const auto& [name, bytes] : folder)
    text += name + " (" + std::to_string(bytes.size()) + ") ";
  return text;
}

#define EXPECT_FOLDER_AS_IT_WAS(pane, before)                                \
  do {                                                                       \
    const Folder after = boardFiles(pane);                                   \
    EXPECT_TRUE(after == (before))                                           \
        << "before: " << describe(before) << "\nafter: " << describe(after); \
  } while (false)

// The state letter of a process (R, S, T, Z...), or 0 when it is gone.
char processState(int pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return 0;
  size_t close = line.rfind(')');
  return close == std::string::npos || close + 2 >= line.size() ? 0 : line[close + 2];
}

// Stops the program with SIGSTOP and waits until it is stopped; false when
// it ended first.
bool stopProgram(int pid) {
  if (::kill(pid, SIGSTOP) != 0) return false;
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  for (char state; (state = processState(pid)) != 'T';) {
    if (state == 0 || state == 'Z' || state == 'X') return false;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(milliseconds(5));
  }
  return true;
}

// --- signals that end the run

enum class Waiting { kStatusWindow, kMessageBox, kKeyPrompt };

const char* nameOf(Waiting during) {
  return during == Waiting::kStatusWindow ? "DuringTheStatusWindow"
         : during == Waiting::kMessageBox ? "DuringAMessageBox"
                                          : "DuringTheKeyPrompt";
}

void PrintTo(Waiting during, std::ostream* out) { *out << nameOf(during); }

using SignalCase = std::tuple<int, Waiting>;

class SignalInTerminal : public testing::TestWithParam<SignalCase> {};

// The signal ends the run as Ctrl-C does: exit 128 + the signal, the
// terminal as it was found, and the board's files as before the run (the
// new bulletin is not yet in place while the status window shows).
TEST_P(SignalInTerminal, EndsTheRunRestoringTheTerminalAndTheFolder) {
  const auto [signalNumber, during] = GetParam();
  // A log big enough that the run is still going when it is held still; a
  // run that got past its new bulletin first is tried again on a bigger one.
  for (int callers = 300000;; callers *= 4) {
    ASSERT_LE(callers, 1200000) << "every run ended before the signal";
    TmuxPane pane(during == Waiting::kMessageBox ? "voxmere HARBOR" : "voxmere HARBOR LIGHT DEPOT");
    switch (during) {
      case Waiting::kStatusWindow:
        pane.writeFile("Activity.001", callerLines(callers));
        pane.writeFile("WHO.RIP", kOldBulletin);
        break;
      case Waiting::kMessageBox:
        pane.writeFile("WHO.RIP", kOldBulletin);
        break;
      case Waiting::kKeyPrompt:
        prepareRunTimeError(pane);
        break;
    }
    const Folder before = boardFiles(pane);
    pane.start();
    const int pid = pane.programPid();
    ASSERT_GT(pid, 0);
    const bool holdStill = during == Waiting::kStatusWindow;
    switch (during) {
      case Waiting::kStatusWindow:
        // Or the end, for a run that was quicker than the screen's reader.
        ASSERT_TRUE(pane.waitForScreen([&](const std::vector<std::string>& rows) {
          return onScreen(rows, "Working line") ||
                 std::filesystem::exists(pane.directory() / "exit.code");
        })) << screenDump(pane.capture());
        break;
      case Waiting::kMessageBox:
        ASSERT_TRUE(pane.waitForText(kNoLogMessage)) << screenDump(pane.capture());
        break;
      case Waiting::kKeyPrompt:
        ASSERT_TRUE(pane.waitForText(kPrompt)) << screenDump(pane.capture());
        break;
    }
    if (holdStill) {
      // Held still, the run takes the signal when it goes on, before its
      // new bulletin has taken the old one's place.
      if (!stopProgram(pid) || !std::filesystem::exists(pane.directory() / "WHO.TMP")) {
        ::kill(pid, SIGCONT);
        ASSERT_TRUE(pane.waitForExit());
        continue;
      }
    }
    ASSERT_EQ(::kill(pid, signalNumber), 0);
    if (holdStill) ::kill(pid, SIGCONT);
    std::optional<PaneRun> run = pane.waitForExit();
    ASSERT_TRUE(run) << "the signal did not end the run" << screenDump(pane.capture());
    EXPECT_EQ(run->exitCode, 128 + signalNumber);
    expectTerminalRestored(*run);
    EXPECT_FOLDER_AS_IT_WAS(pane, before);
    break;
  }
}

std::string signalCaseName(const testing::TestParamInfo<SignalCase>& info) {
  const auto [signalNumber, during] = info.param;
  std::string name = signalNumber == SIGUSR1   ? "Usr1"
                     : signalNumber == SIGALRM ? "Alrm"
                     : signalNumber == SIGTERM ? "Term"
                     : signalNumber == SIGHUP  ? "Hup"
                                               : std::to_string(signalNumber);
  return name + nameOf(during);
}

INSTANTIATE_TEST_SUITE_P(EndingSignals, SignalInTerminal,
                         testing::Combine(testing::Values(SIGUSR1, SIGALRM, SIGTERM, SIGHUP),
                                          testing::Values(Waiting::kStatusWindow,
                                                          Waiting::kMessageBox,
                                                          Waiting::kKeyPrompt)),
                         signalCaseName);

// A file size limit (ulimit -f) is met while the status window shows: not a
// death by SIGXFSZ but the numbered "Disk full" error, the folder as it was.
TEST(FileSizeLimitInTerminal, IsDiskFullAndLeavesTheTerminalAndTheFolder) {
  // 100 blocks (of 512 or 1024 bytes, as the shell counts them): far less
  // than the bulletin of 3000 callers, some 250 KB.
  TmuxPane pane("(ulimit -f 100; voxmere HARBOR LIGHT DEPOT)");
  pane.writeFile("Activity.001", callerLines(3000));
  pane.writeFile("WHO.RIP", kOldBulletin);
  const Folder before = boardFiles(pane);
  pane.start();
  ASSERT_TRUE(pane.waitForText(kPrompt)) << screenDump(pane.capture());
  const std::vector<std::string> rows = pane.capture();
  EXPECT_TRUE(onScreen(rows, "Disk full in module QUIL     at address ")) << screenDump(rows);
  EXPECT_TRUE(onScreen(rows, "voxmere: WHO.RIP: File too large")) << screenDump(rows);
  std::optional<PaneRun> run = pressKeysUntilTheEnd(pane);
  ASSERT_TRUE(run) << screenDump(pane.capture());
  EXPECT_EQ(run->exitCode, 255);
  expectTerminalRestored(*run);
  EXPECT_FOLDER_AS_IT_WAS(pane, before);
}

// --- a run started in the background

// With job control on, as in an interactive shell, `voxmere ... &` runs in a
// process group of its own, not the terminal's foreground group: it must
// never touch the terminal (it would be stopped), and it finishes on its own.
TEST(BackgroundRunInTerminal, FinishesOnItsOwnWithoutTouchingTheTerminal) {
  TmuxPane pane("set -m\nvoxmere harbor light depot &\nwait $!", {.alternateScreen = false});
  pane.writeFile("Activity.001", callerLines(1));
  pane.writeFile("WHO.RIP", kOldBulletin);
  const std::string dateAtStart = dateText(std::chrono::system_clock::now());
  pane.start();
  std::optional<PaneRun> run = pane.waitForExit();
  const std::string dateAtEnd = dateText(std::chrono::system_clock::now());
  ASSERT_TRUE(run) << "stopped by the terminal?" << screenDump(pane.capture());
  EXPECT_EQ(run->exitCode, 0);
  const std::vector<std::string> rows = pane.capture();
  EXPECT_FALSE(onScreen(rows, "Wildcat")) << "no window drawn" << screenDump(rows);
  EXPECT_FALSE(onScreen(rows, "WHO.RIP: "))
      << "headless: a successful run is silent" << screenDump(rows);
  expectTerminalRestored(*run);
  const Folder after = boardFiles(pane);
  const std::string golden = goldenOn("one_row.rip", dateAtStart);
  EXPECT_EQ(describe(after), "Activity.001 (59) WHO.RIP (" + std::to_string(golden.size()) + ") ");
  const std::string written = pane.readFile("WHO.RIP");
  EXPECT_TRUE(written == golden || written == goldenOn("one_row.rip", dateAtEnd))
      << "the golden bulletin, dated the day the run started or ended";
}

struct BackgroundCase {
  const char* name;
  bool runTimeError;
  int exitCode;
  std::vector<const char*> lines;  // on the screen
};

void PrintTo(const BackgroundCase& c, std::ostream* out) { *out << c.name; }

class BackgroundRunWithTostop : public testing::TestWithParam<BackgroundCase> {};

// With `stty tostop` the terminal stops a background job that writes to it:
// what a background run has to say still gets out, and the run ends at once
// (no box, no key prompt) with its exit code.
TEST_P(BackgroundRunWithTostop, SaysWhatItHasToSayAndEndsAtOnce) {
  const BackgroundCase& c = GetParam();
  TmuxPane pane(
      "set -m\nstty tostop\nvoxmere HARBOR &\nwait $!\ncode=$?\nstty -tostop\n(exit $code)",
      {.alternateScreen = false});
  if (c.runTimeError) {
    prepareRunTimeError(pane);
  } else {
    pane.writeFile("WHO.RIP", kOldBulletin);
  }
  const Folder before = boardFiles(pane);
  pane.start();
  std::optional<PaneRun> run = pane.waitForExit();
  ASSERT_TRUE(run) << "stopped by the terminal?" << screenDump(pane.capture());
  EXPECT_EQ(run->exitCode, c.exitCode);
  const std::vector<std::string> rows = pane.capture();
  for (const char* line : c.lines) EXPECT_TRUE(onScreen(rows, line)) << line << screenDump(rows);
  EXPECT_FALSE(onScreen(rows, kPrompt)) << screenDump(rows);
  EXPECT_FALSE(onScreen(rows, "┌")) << "no box drawn" << screenDump(rows);
  expectTerminalRestored(*run);
  EXPECT_FOLDER_AS_IT_WAS(pane, before);
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, BackgroundRunWithTostop,
    testing::Values(
        BackgroundCase{"NoActivityLog", false, 1, {kNoLogMessage}},
        BackgroundCase{
            "RunTimeError",
            true,
            255,
            {"Path/File access error in module QUIL     at address ",
             "voxmere: WHO.RIP: read-only; make it writable (chmod u+w WHO.RIP) or remove it"}}),
    [](const testing::TestParamInfo<BackgroundCase>& info) {
      return std::string(info.param.name);
    });

// --- a terminal too small for the message box

struct SmallPaneCase {
  const char* name;
  const char* program;
  const char* message;
  int exitCode;
};

void PrintTo(const SmallPaneCase& c, std::ostream* out) { *out << c.name; }

class StartupMessageInASmallPane : public testing::TestWithParam<SmallPaneCase> {};

// The box does not fit in 20x5: the message is one line on standard error,
// as without a terminal, and the run ends at once.
TEST_P(StartupMessageInASmallPane, IsALineOnStandardErrorWithoutAWait) {
  const SmallPaneCase& c = GetParam();
  TmuxPane pane(c.program, {.columns = 20, .rows = 5, .alternateScreen = false});
  pane.writeFile("WHO.RIP", kOldBulletin);
  if (std::string(c.message) == kUsageMessage) pane.writeFile("Activity.001", callerLines(2));
  const Folder before = boardFiles(pane);
  pane.start();
  std::optional<PaneRun> run = pane.waitForExit();
  ASSERT_TRUE(run) << "waited for a key?" << screenDump(pane.capture());
  EXPECT_EQ(run->exitCode, c.exitCode);
  const std::string where =
      c.message == std::string(kNoLogMessage)
          ? " (no ACTIVITY.001 in " + std::filesystem::canonical(pane.directory()).string() + ")"
          : "";
  EXPECT_EQ(pane.readFile("err.txt"), "voxmere: " + std::string(c.message) + where + "\n");
  const std::vector<std::string> rows = pane.capture();
  for (const char* piece : {"┌", "│", "└", "OK"}) {
    EXPECT_FALSE(onScreen(rows, piece)) << "nothing of the box drawn" << screenDump(rows);
  }
  expectTerminalRestored(*run);
  EXPECT_FOLDER_AS_IT_WAS(pane, before);
}

INSTANTIATE_TEST_SUITE_P(
    BothMessages, StartupMessageInASmallPane,
    testing::Values(SmallPaneCase{"NoBoardName", "voxmere 2> err.txt", kUsageMessage, 2},
                    SmallPaneCase{"NoActivityLog", "voxmere HARBOR 2> err.txt", kNoLogMessage, 1}),
    [](const testing::TestParamInfo<SmallPaneCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace voxmere
