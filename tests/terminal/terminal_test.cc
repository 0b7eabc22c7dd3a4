// The built program in a real 80x25 terminal: what the screen shows, what
// the keys do, and that the terminal is left as it was found.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "tests/terminal/pane_checks.h"
#include "tests/terminal/tmux_pane.h"

namespace voxmere {
namespace {

std::string repeated(const std::string& piece, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += piece;
  return text;
}

std::string blanks(int count) { return std::string(static_cast<size_t>(count), ' '); }

// While the program is stopped (Ctrl-Z) the terminal is as before the run.
void expectTerminalAsBefore(const PaneStop& stop, const TmuxPane& pane, const std::string& flags) {
  EXPECT_EQ(stop.exitCode, 128 + SIGTSTP) << "the shell must see the program stopped";
  EXPECT_NE(stop.stty, "<missing>");
  EXPECT_EQ(stop.stty, pane.readFile("stty.before")) << "tty modes while stopped";
  EXPECT_EQ(stop.flags, flags) << "cursor, mouse, keypad or screen modes while stopped";
}

// Cells of a captured row against their expected text.
#define EXPECT_CELLS(rows, row, column, text)                    \
  EXPECT_EQ(cellText((rows)[static_cast<size_t>(row)], (column), \
                     static_cast<int>(cellsOf(text).size())),    \
            (text))                                              \
      << "row " << (row) << ", column " << (column) << screenDump(rows)

// --- message boxes

struct BoxCase {
  const char* name;
  const char* program;
  const char* message;
  int left;
  int right;
  const char* key;
  int exitCode;
};

void PrintTo(const BoxCase& c, std::ostream* out) { *out << c.name; }

class MessageBoxInTerminal : public testing::TestWithParam<BoxCase> {};

TEST_P(MessageBoxInTerminal, StandsAtItsPlaceAndTheKeyDismissesItTouchingNoFile) {
  const BoxCase& c = GetParam();
  TmuxPane pane(c.program);
  pane.writeFile("WHO.RIP", kOldBulletin);
  if (std::string(c.message) == kUsageMessage) pane.writeFile("Activity.001", callerLines(2));
  pane.start();

  ASSERT_TRUE(pane.waitForText(c.message)) << screenDump(pane.capture());
  const std::vector<std::string> rows = pane.capture();
  const int width = c.right - c.left + 1;
  EXPECT_CELLS(rows, 7, 0, blanks(80));
  EXPECT_CELLS(rows, 8, c.left, "┌" + repeated("─", width - 2) + "┐");
  EXPECT_CELLS(rows, 9, c.left, "│" + blanks(width - 2) + "│");
  EXPECT_CELLS(rows, 10, c.left, "│ " + std::string(c.message) + " │");
  EXPECT_CELLS(rows, 11, c.left, "│" + blanks(width - 2) + "│");
  EXPECT_CELLS(rows, 12, 35, "┌────────┐");
  EXPECT_CELLS(rows, 13, 35, "│   OK   │");
  EXPECT_CELLS(rows, 14, 35, "└────────┘");
  EXPECT_CELLS(rows, 15, c.left, "└" + repeated("─", width - 2) + "┘");
  EXPECT_CELLS(rows, 16, 0, blanks(80));
  EXPECT_CELLS(rows, 3, 0, blanks(80)) << "the status window must not appear";

  // Black on light grey inside the box.
  const std::vector<CellColours> messageRow = coloursOf(pane.capture(true)[10]);
  ASSERT_GT(messageRow.size(), static_cast<size_t>(c.right));
  for (int column = c.left + 1; column < c.right; ++column) {
    EXPECT_EQ(messageRow[static_cast<size_t>(column)], (CellColours{30, 47})) << column;
  }

  pane.sendKeys({c.key});
  std::optional<PaneRun> run = pane.waitForExit();
  ASSERT_TRUE(run) << screenDump(pane.capture());
  EXPECT_EQ(run->exitCode, c.exitCode);
  EXPECT_EQ(pane.readFile("WHO.RIP"), kOldBulletin);
  EXPECT_FALSE(pane.waitForText(c.message, milliseconds(0))) << "the box must be gone";
  expectTerminalRestored(*run);
}

INSTANTIATE_TEST_SUITE_P(
    BothBoxes, MessageBoxInTerminal,
    testing::Values(
        BoxCase{"UsageByEnter", "voxmere", kUsageMessage, 11, 69, "Enter", 2},
        BoxCase{"UsageByEscape", "voxmere '   '", kUsageMessage, 11, 69, "Escape", 2},
        BoxCase{"NoActivityFileByEnter", "voxmere HARBOR", kNoLogMessage, 27, 53, "Enter", 1},
        BoxCase{"NoActivityFileByEscape", "voxmere HARBOR", kNoLogMessage, 27, 53, "Escape", 1},
        // The size is the terminal's own, whatever the environment says.
        BoxCase{"UnderHugeLinesAndColumns", "(export LINES=20000 COLUMNS=20000; voxmere HARBOR)",
                kNoLogMessage, 27, 53, "Enter", 1}),
    [](const testing::TestParamInfo<BoxCase>& info) { return std::string(info.param.name); });

// An X10 mouse report: button code, then column and row, each plus 33.
std::vector<unsigned char> mouseReport(int button, int row, int column) {
  return {0x1b,
          '[',
          'M',
          static_cast<unsigned char>(32 + button),
          static_cast<unsigned char>(33 + column),
          static_cast<unsigned char>(33 + row)};
}

TEST(MessageBoxInTerminal, ClickOnOkDismissesIt) {
  TmuxPane pane("voxmere HARBOR");
  pane.start();
  ASSERT_TRUE(pane.waitForText(kNoLogMessage)) << screenDump(pane.capture());
  pane.sendBytes(mouseReport(0, 13, 40));  // press
  pane.sendBytes(mouseReport(3, 13, 40));  // release
  std::optional<PaneRun> run = pane.waitForExit();
  ASSERT_TRUE(run) << screenDump(pane.capture());
  EXPECT_EQ(run->exitCode, 1) << "no activity log";
  expectTerminalRestored(*run);
}

TEST(MessageBoxInTerminal, CtrlCEndsTheRunWithTheInterruptCode) {
  TmuxPane pane("voxmere");
  pane.start();
  ASSERT_TRUE(pane.waitForText(kUsageMessage)) << screenDump(pane.capture());
  pane.sendKeys({"C-c"});
  std::optional<PaneRun> run = pane.waitForExit();
  ASSERT_TRUE(run) << screenDump(pane.capture());
  EXPECT_EQ(run->exitCode, 128 + SIGINT);
  expectTerminalRestored(*run);
}

// A crash signal (here sent, as a fault or a trap would raise it) restores
// the terminal, then ends the program by the same signal.
class CrashSignalInTerminal : public testing::TestWithParam<int> {};

TEST_P(CrashSignalInTerminal, StillRestoresTheTerminalDuringAMessageBox) {
  const int signalNumber = GetParam();
  TmuxPane pane("voxmere");
  pane.start();
  ASSERT_TRUE(pane.waitForText(kUsageMessage)) << screenDump(pane.capture());
  const int pid = pane.programPid();
  ASSERT_GT(pid, 0);
  ::kill(pid, signalNumber);
  std::optional<PaneRun> run = pane.waitForExit();
  ASSERT_TRUE(run) << screenDump(pane.capture());
#ifdef __SANITIZE_ADDRESS__
  // The sanitizer's own handlers report some of them and exit 1.
  EXPECT_NE(run->exitCode, 0);
#else
  EXPECT_EQ(run->exitCode, 128 + signalNumber);
#endif
  expectTerminalRestored(*run);
}

INSTANTIATE_TEST_SUITE_P(MessageBoxInTerminal, CrashSignalInTerminal,
                         testing::Values(SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP, SIGSYS),
                         [](const testing::TestParamInfo<int>& info) {
                           return std::string(sigabbrev_np(info.param));
                         });

bool processGone(int pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  if (!stat) return true;
  std::string pidField, name, state;
  stat >> pidField >> name >> state;
  return state == "Z" || state == "X";
}

TEST(MessageBoxInTerminal, ClosedTerminalEndsTheWait) {
  // A sanitizer build checks for leaks at exit by stopping the process under
  // ptrace; the SIGCONT of the hangup can undo that stop and leave the
  // checker waiting for ever. This run goes without the check.
  TmuxPane pane("export ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\"; voxmere");
  pane.start();
  ASSERT_TRUE(pane.waitForText(kUsageMessage)) << screenDump(pane.capture());
  const int pid = pane.programPid();
  ASSERT_GT(pid, 0);
  pane.killPane();
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (!processGone(pid) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(milliseconds(25));
  }
  EXPECT_TRUE(processGone(pid)) << "the program still waits on a closed terminal";
}

// --- the status window

// Checks the frame and title with the window's top row at `top`.
void expectStatusFrame(const std::vector<std::string>& rows, int top) {
  EXPECT_CELLS(rows, top, 15,
               "╔" + repeated("═", 13) + "Wildcat 3.++   Voxmere" + repeated("═", 14) + "╗");
  for (int row = top + 1; row <= top + 15; ++row) {
    EXPECT_CELLS(rows, row, 15, "║");
    EXPECT_CELLS(rows, row, 65, "║");
  }
  EXPECT_CELLS(rows, top + 16, 15, "╚" + repeated("═", 49) + "╝");
}

// A status line's 39 cells: the text, then blanks.
std::string statusLine(const std::string& text) {
  return text + blanks(39 - static_cast<int>(cellsOf(text).size()));
}

struct BoardCase {
  const char* name;
  const char* program;
  const char* titleLine;  // as shown, in 39 cells
};

void PrintTo(const BoardCase& c, std::ostream* out) { *out << c.name; }

class StatusWindowInTerminal : public testing::TestWithParam<BoardCase> {};

TEST_P(StatusWindowInTerminal, ShowsTheFinishedRunAtItsEnd) {
  const BoardCase& c = GetParam();
  TmuxPane pane(c.program, {.alternateScreen = false});
  pane.writeFile("Activity.001", callerLines(3));
  pane.start();
  std::optional<PaneRun> run = pane.waitForExit();
  ASSERT_TRUE(run) << screenDump(pane.capture());
  EXPECT_EQ(run->exitCode, 0);

  // The summary line after the window scrolls the screen by one row.
  const std::vector<std::string> rows = pane.capture();
  const int top = 3 - 1;
  EXPECT_CELLS(rows, top - 1, 0, blanks(80));
  expectStatusFrame(rows, top);
  EXPECT_CELLS(rows, top + 4, 16,
               blanks(4) + statusLine("Creating Bulletin.......WHO.RIP") + blanks(6));
  EXPECT_CELLS(rows, top + 6, 20, statusLine(c.titleLine));
  EXPECT_CELLS(rows, top + 8, 20, statusLine("WHO.RIP has been created..."));
  EXPECT_CELLS(rows, top + 10, 16, blanks(49));
  for (int row : {1, 5, 7, 9, 11, 15}) EXPECT_CELLS(rows, top + row, 16, blanks(49));
  EXPECT_TRUE(rows[23].starts_with("voxmere: WHO.RIP: 3 rows on 1 page")) << screenDump(rows);

  const std::vector<std::string> escaped = pane.capture(true);
  for (int row : {1, 6, 10, 15}) {
    const std::vector<CellColours> cells = coloursOf(escaped[static_cast<size_t>(top + row)]);
    ASSERT_GT(cells.size(), 64u);
    for (int column = 16; column <= 64; ++column) {
      EXPECT_EQ(cells[static_cast<size_t>(column)], (CellColours{30, 47}))
          << "row " << top + row << ", column " << column;
    }
  }
  EXPECT_NE(pane.readFile("WHO.RIP"), "<missing>");
  // Where curses ends (its last row), so the shell goes on below the window.
  EXPECT_EQ(run->cursorRowAfter, 24);
  EXPECT_EQ(run->cursorColumnAfter, 0);
  expectTerminalRestored(*run);
}

INSTANTIATE_TEST_SUITE_P(
    Boards, StatusWindowInTerminal,
    testing::Values(
        // Three words, 18 characters: the line ends after the board name.
        BoardCase{"ExampleBoard", "voxmere HARBOR LIGHT DEPOT",
                  "Todays callers to HARBOR LIGHT DEPOT"},
        BoardCase{"LowerCaseIsUpperCased", "voxmere harbor light depot",
                  "Todays callers to HARBOR LIGHT DEPOT"},
        // Byte 0x81 is u-umlaut in code page 437; a 7-letter name ends the line with the dashes.
        BoardCase{"CodePage437Bytes", "voxmere 'M\x81nchen'", "Todays callers to MüNCHEN ---"},
        // The size is the terminal's own, whatever the environment says.
        BoardCase{"UnderHugeLinesAndColumns",
                  "(export LINES=20000 COLUMNS=20000; voxmere HARBOR LIGHT DEPOT)",
                  "Todays callers to HARBOR LIGHT DEPOT"}),
    [](const testing::TestParamInfo<BoardCase>& info) { return std::string(info.param.name); });

// The line where `text` is, or -1.
int rowWith(const std::vector<std::string>& rows, const std::string& text) {
  for (size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].find(text) != std::string::npos) return static_cast<int>(i);
  }
  return -1;
}

TEST(StatusWindowInTerminal, ShowsTheLinesDuringARunAndCtrlCStopsIt) {
  // A long log; the run is held still (SIGSTOP) to read the screen.
  TmuxPane pane("voxmere harbor");
  pane.writeFile("Activity.001", callerLines(300000));
  pane.start();
  const int pid = pane.programPid();
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(pane.waitForText("Working line")) << screenDump(pane.capture());
  ASSERT_EQ(::kill(pid, SIGSTOP), 0);
  // What the program sent before it stopped is on the screen once two
  // captures agree.
  std::vector<std::string> rows = pane.capture();
  ASSERT_TRUE(pane.waitForScreen(
      [&](const std::vector<std::string>& now) { return std::exchange(rows, now) == now; }));
  EXPECT_FALSE(pane.waitForExit(milliseconds(0))) << "the run must still be going";
  expectStatusFrame(rows, 3);
  EXPECT_CELLS(rows, 7, 20, statusLine("Creating Bulletin.......WHO.RIP"));
  EXPECT_EQ(cellText(rows[9], 20, 29), "Todays callers to HARBOR --- ");
  EXPECT_CELLS(rows, 11, 20, blanks(39));
  EXPECT_TRUE(
      std::regex_match(cellText(rows[13], 20, 39), std::regex("Working line  ([1-9]|1[0-8]) *")))
      << screenDump(rows);

  ::kill(pid, SIGCONT);
  pane.sendKeys({"C-c"});
  std::optional<PaneRun> run = pane.waitForExit();
  ASSERT_TRUE(run) << screenDump(pane.capture());
  EXPECT_EQ(run->exitCode, 128 + SIGINT);
  EXPECT_EQ(pane.readFile("WHO.RIP"), "<missing>") << "a stopped run leaves no bulletin";
  EXPECT_EQ(pane.readFile("WHO.TMP"), "<missing>");
  expectTerminalRestored(*run);
}

TEST(StatusWindowInTerminal, SmallTerminalClipsTheWindow) {
  TmuxPane pane("voxmere HARBOR", {.columns = 40, .rows = 12, .alternateScreen = false});
  pane.writeFile("Activity.001", callerLines(3));
  pane.start();
  std::optional<PaneRun> run = pane.waitForExit();
  ASSERT_TRUE(run) << screenDump(pane.capture());
  EXPECT_EQ(run->exitCode, 0);
  // The summary line after the window scrolls the screen by one row.
  const std::vector<std::string> rows = pane.capture();
  EXPECT_CELLS(rows, 2, 0, blanks(15) + "╔" + repeated("═", 13) + "Wildcat 3.+");
  EXPECT_CELLS(rows, 6, 0, blanks(15) + "║    Creating Bulletin...");
  for (int row = 3; row <= 9; ++row) EXPECT_CELLS(rows, row, 0, blanks(15) + "║");
  EXPECT_TRUE(rows[10].starts_with("voxmere: WHO.RIP: 3 rows on 1 page")) << screenDump(rows);
  EXPECT_CELLS(rows, 1, 0, blanks(40));
  expectTerminalRestored(*run);
}

// --- Ctrl-Z

// The bulletin the same program writes for the same log without a terminal.
std::string bulletinWithoutTerminal(const TmuxPane& pane, const std::string& board) {
  const std::filesystem::path folder = pane.directory() / "headless";
  std::filesystem::create_directory(folder);
  std::filesystem::copy_file(pane.directory() / "Activity.001", folder / "Activity.001");
  const std::string command = "cd '" + folder.string() + "' && setsid " + VOXMERE_BIN + " " +
                              board + " </dev/null >/dev/null 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0);
  std::ifstream in(folder / "WHO.RIP", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Types Ctrl-Z once the program shows `working`, and waits for it to stop.
// With `holdOutput`, Ctrl-S holds its output (and so a run that goes on by
// itself) while Ctrl-Z is typed, so that it cannot end first.
std::optional<PaneStop> stopWithCtrlZ(const TmuxPane& pane, const char* working, bool holdOutput) {
  if (!pane.waitForText(working)) return std::nullopt;
  if (holdOutput) pane.sendKeys({"C-s"});
  pane.sendKeys({"C-z"});
  if (holdOutput) pane.sendKeys({"C-q"});
  return pane.waitForStop();
}

struct StopCase {
  const char* name;
  const char* program;
  int logLines;         // Activity.001 of this many caller lines; 0: none
  const char* working;  // on the screen once the program works or waits
  // The run goes on by itself: Ctrl-S holds its output (and so the run)
  // while Ctrl-Z is typed, so that it cannot end first.
  bool holdOutput;
  // After fg: what the whole window shows again.
  std::function<void(const std::vector<std::string>&)> expectWhole;
  std::function<bool(const std::vector<std::string>&)> drawnAgain;
  const char* finishKey;  // nullptr: the run ends by itself
  int exitCode;
};

void PrintTo(const StopCase& c, std::ostream* out) { *out << c.name; }

class CtrlZInTerminal : public testing::TestWithParam<StopCase> {};

TEST_P(CtrlZInTerminal, ShowsTheShellsScreenWithItsModesThenFgDrawsTheWholeWindowAgain) {
  const StopCase& c = GetParam();
  TmuxPane pane(c.program, {.jobControl = true});
  if (c.logLines > 0) pane.writeFile("Activity.001", callerLines(c.logLines));
  pane.start();
  std::optional<PaneStop> stop = stopWithCtrlZ(pane, c.working, c.holdOutput);
  ASSERT_TRUE(stop) << screenDump(pane.capture());
  std::optional<PaneRun> notYet = pane.waitForExit(milliseconds(0));
  EXPECT_FALSE(notYet) << "the run must wait to be brought back";
  std::vector<std::string> rows = pane.capture();
  EXPECT_EQ(rowWith(rows, "Wildcat"), -1) << "the shell's own screen" << screenDump(rows);
  EXPECT_EQ(rowWith(rows, "OK"), -1) << "the shell's own screen" << screenDump(rows);
  EXPECT_GE(rowWith(rows, "Stopped"), 0) << "the shell's own screen" << screenDump(rows);

  pane.resume();
  ASSERT_TRUE(pane.waitForScreen(c.drawnAgain)) << screenDump(pane.capture());
  c.expectWhole(pane.capture());

  if (c.finishKey != nullptr) pane.sendKeys({c.finishKey});
  std::optional<PaneRun> run = pane.waitForExit();
  ASSERT_TRUE(run) << screenDump(pane.capture());
  EXPECT_EQ(run->exitCode, c.exitCode);
  expectTerminalAsBefore(*stop, pane, run->flagsBefore);
  expectTerminalRestored(*run);
  if (c.logLines > 0) {
    const std::string bulletin = pane.readFile("WHO.RIP");
    EXPECT_TRUE(bulletin == bulletinWithoutTerminal(pane, "harbor"))
        << "the run must go on where it stopped; " << bulletin.size() << " bytes";
  }
}

INSTANTIATE_TEST_SUITE_P(
    WhileTheProgramShows, CtrlZInTerminal,
    testing::Values(
        StopCase{"StatusWindowDuringARun", "voxmere harbor", 300000, "Working line", true,
                 [](const std::vector<std::string>& rows) {
                   expectStatusFrame(rows, 3);
                   EXPECT_CELLS(rows, 7, 20, statusLine("Creating Bulletin.......WHO.RIP"));
                   EXPECT_EQ(cellText(rows[9], 20, 29), "Todays callers to HARBOR --- ");
                 },
                 [](const std::vector<std::string>& rows) {
                   return rowWith(rows, "Wildcat") == 3 && rowWith(rows, "Working line") == 13;
                 },
                 nullptr, 0},
        StopCase{"MessageBox", "voxmere HARBOR", 0, kNoLogMessage, false,
                 [](const std::vector<std::string>& rows) {
                   EXPECT_CELLS(rows, 8, 27, "┌" + repeated("─", 25) + "┐");
                   EXPECT_CELLS(rows, 10, 27, "│ " + std::string(kNoLogMessage) + " │");
                   EXPECT_CELLS(rows, 13, 35, "│   OK   │");
                   EXPECT_CELLS(rows, 15, 27, "└" + repeated("─", 25) + "┘");
                 },
                 [](const std::vector<std::string>& rows) {
                   return rowWith(rows, kNoLogMessage) == 10 && rowWith(rows, "Stopped") == -1;
                 },
                 "Enter", 1}),
    [](const testing::TestParamInfo<StopCase>& info) { return std::string(info.param.name); });

// Ctrl-Z, then bg: the run goes on in the background, where it draws
// nothing and never touches the terminal's modes (which would stop it again
// with "Stopped (tty output)"), and it finishes; with stty tostop too, its
// lines on standard error still get out.
struct BackgroundCase {
  const char* name;
  const char* program;
  int logLines;         // Activity.001 of this many caller lines; 0: none
  bool runTimeError;    // set up as prepareRunTimeError does
  const char* working;  // on the screen once the program works or waits
  bool holdOutput;      // as for stopWithCtrlZ
  const char* lineAfter;
  int exitCode;
};

void PrintTo(const BackgroundCase& c, std::ostream* out) { *out << c.name; }

class CtrlZThenBg : public testing::TestWithParam<BackgroundCase> {};

TEST_P(CtrlZThenBg, GoesOnInTheBackgroundWithoutDrawingAndFinishes) {
  const BackgroundCase& c = GetParam();
  // The run's exit code, once the shell has the terminal's modes back as
  // they were before the run (tostop off).
  TmuxPane pane(c.program, {.jobControl = true,
                            .resumeWith = "bg > /dev/null\n"
                                          "wait %1\n"
                                          "code=$?\n"
                                          "stty -tostop\n"
                                          "(exit $code)"});
  if (c.logLines > 0) pane.writeFile("Activity.001", callerLines(c.logLines));
  if (c.runTimeError) prepareRunTimeError(pane);
  pane.start();
  std::optional<PaneStop> stop = stopWithCtrlZ(pane, c.working, c.holdOutput);
  ASSERT_TRUE(stop) << screenDump(pane.capture());

  pane.resume();
  std::optional<PaneRun> run = pane.waitForExit();
  ASSERT_TRUE(run) << screenDump(pane.capture());
  EXPECT_EQ(run->exitCode, c.exitCode)
      << "128 + 22: stopped again by the terminal" << screenDump(pane.capture());
  const std::vector<std::string> rows = pane.capture();
  EXPECT_EQ(rowWith(rows, "Wildcat"), -1) << "nothing drawn in the background" << screenDump(rows);
  EXPECT_EQ(rowWith(rows, "OK"), -1) << "nothing drawn in the background" << screenDump(rows);
  EXPECT_EQ(rowWith(rows, "tty output"), -1) << screenDump(rows);
  EXPECT_GE(rowWith(rows, c.lineAfter), 0) << screenDump(rows);
  expectTerminalRestored(*run);
  if (c.logLines > 0) {
    const std::string bulletin = pane.readFile("WHO.RIP");
    EXPECT_TRUE(bulletin == bulletinWithoutTerminal(pane, "harbor"))
        << "the run must go on where it stopped; " << bulletin.size() << " bytes";
  }
}

INSTANTIATE_TEST_SUITE_P(
    WhileTheProgramShows, CtrlZThenBg,
    testing::Values(
        BackgroundCase{"StatusWindowDuringARun", "stty -tostop; voxmere harbor", 300000, false,
                       "Working line", true, "voxmere: WHO.RIP: 300000 rows on ", 0},
        BackgroundCase{"StatusWindowWithTostop", "stty tostop; voxmere harbor", 300000, false,
                       "Working line", true, "voxmere: WHO.RIP: 300000 rows on ", 0},
        // Nobody can answer a box or the key prompt in the background: the
        // box's message the headless way, and the prompt left out.
        BackgroundCase{"MessageBoxWithTostop", "stty tostop; voxmere HARBOR", 0, false,
                       kNoLogMessage, false, "voxmere: No Activity File Found.", 1},
        BackgroundCase{
            "KeyPromptWithTostop", "stty tostop; voxmere HARBOR", 0, true, kPrompt, false,
            "voxmere: WHO.RIP: read-only; make it writable (chmod u+w WHO.RIP) or remove it", 255}),
    [](const testing::TestParamInfo<BackgroundCase>& info) {
      return std::string(info.param.name);
    });

// --- a terminal without an alternate screen

struct NoAlternateScreenCase {
  const char* name;
  const char* program;
  int linesBefore;        // lines the shell printed before the run, from row 0
  int logLines;           // Activity.001 of this many caller lines; 0: none
  const char* shown;      // on the screen while the window is
  const char* finishKey;  // nullptr: the run ends by itself
  int exitCode;
  int top;                // the window's top row: where the shell goes on
  const char* lineAfter;  // what the program writes after the window, at `top`
};

void PrintTo(const NoAlternateScreenCase& c, std::ostream* out) { *out << c.name; }

class NoAlternateScreen : public testing::TestWithParam<NoAlternateScreenCase> {};

// A line the shell printed before the run.
std::string shellLine(int number) { return "shell line " + std::to_string(number); }

// The rows above `top` hold the shell's lines as printed.
void expectShellLinesAbove(const std::vector<std::string>& rows, int top, int linesBefore) {
  for (int row = 0; row < top; ++row) {
    const std::string line = row < linesBefore ? shellLine(row + 1) : "";
    EXPECT_CELLS(rows, row, 0, line + blanks(80 - static_cast<int>(line.size())));
  }
}

// The Linux console's entry has no smcup/rmcup: the screen from before cannot
// come back. So nothing is cleared that the program does not draw on: the
// shell's lines above the window stay; at the end the rows from the window's
// top down are blanked and the shell goes on at its top.
TEST_P(NoAlternateScreen, KeepsTheLinesAboveAndLeavesNothingOfTheWindow) {
  const NoAlternateScreenCase& c = GetParam();
  // Curses would also try gpm's mouse for a terminal named linux; from a pane
  // it cannot reach a console, and its failed attempt leaks, which the
  // sanitizer build reports. The console's own mouse is not what this tests.
  TmuxPane pane("export TERM=linux NCURSES_GPM_TERMS=; seq -f 'shell line %g' 1 " +
                std::to_string(c.linesBefore) + "; " + c.program);
  if (c.logLines > 0) pane.writeFile("Activity.001", callerLines(c.logLines));
  pane.start();
  if (c.finishKey != nullptr) {
    ASSERT_TRUE(pane.waitForText(c.shown)) << screenDump(pane.capture());
    const std::vector<std::string> shown = pane.capture();
    expectShellLinesAbove(shown, c.top, c.linesBefore);
    pane.sendKeys({c.finishKey});
  }
  std::optional<PaneRun> run = pane.waitForExit();
  ASSERT_TRUE(run) << screenDump(pane.capture());
  EXPECT_EQ(run->exitCode, c.exitCode);

  const std::vector<std::string> rows = pane.capture();
  ASSERT_EQ(rows.size(), 25u) << screenDump(rows);
  expectShellLinesAbove(rows, c.top, c.linesBefore);
  const std::string lineAfter = c.lineAfter;
  for (int row = c.top; row < 25; ++row) {
    const std::string expected =
        row == c.top ? lineAfter + blanks(80 - static_cast<int>(lineAfter.size())) : blanks(80);
    EXPECT_CELLS(rows, row, 0, expected);
  }
  const int linesAfter = lineAfter.empty() ? 0 : 1;
  EXPECT_EQ(run->cursorRowAfter, c.top + linesAfter);
  EXPECT_EQ(run->cursorColumnAfter, 0);
  expectTerminalRestored(*run);
}

INSTANTIATE_TEST_SUITE_P(
    OnTheLinuxConsole, NoAlternateScreen,
    testing::Values(
        NoAlternateScreenCase{"StatusWindow", "voxmere HARBOR", 0, 3, "Wildcat", nullptr, 0, 3,
                              "voxmere: WHO.RIP: 3 rows on 1 page"},
        NoAlternateScreenCase{"StatusWindowBelowTheShellsLines", "voxmere HARBOR", 3, 3, "Wildcat",
                              nullptr, 0, 3, "voxmere: WHO.RIP: 3 rows on 1 page"},
        // The window stands over the later lines: those above it stay.
        NoAlternateScreenCase{"StatusWindowOnAFullScreen", "voxmere HARBOR", 24, 3, "Wildcat",
                              nullptr, 0, 3, "voxmere: WHO.RIP: 3 rows on 1 page"},
        NoAlternateScreenCase{"MessageBox", "voxmere", 0, 0, kUsageMessage, "Enter", 2, 8, ""},
        NoAlternateScreenCase{"MessageBoxBelowTheShellsLines", "voxmere", 8, 0, kUsageMessage,
                              "Enter", 2, 8, ""},
        NoAlternateScreenCase{"MessageBoxOnAFullScreen", "voxmere", 24, 0, kUsageMessage, "Enter",
                              2, 8, ""}),
    [](const testing::TestParamInfo<NoAlternateScreenCase>& info) {
      return std::string(info.param.name);
    });

// Ctrl-Z and fg on such a terminal: while stopped the shell goes on at the
// window's top row, and back in the foreground the window is drawn again
// over the rows from there down; the lines above stay throughout.
struct NoAlternateStopCase {
  const char* name;
  const char* program;
  int linesBefore;
  int logLines;
  const char* working;
  bool holdOutput;  // as for stopWithCtrlZ
  int top;
  const char* finishKey;
  int exitCode;
  const char* lineAfter;
};

void PrintTo(const NoAlternateStopCase& c, std::ostream* out) { *out << c.name; }

class NoAlternateScreenStop : public testing::TestWithParam<NoAlternateStopCase> {};

TEST_P(NoAlternateScreenStop, KeepsTheLinesAboveWhileStoppedAndAfterFg) {
  const NoAlternateStopCase& c = GetParam();
  TmuxPane pane("export TERM=linux NCURSES_GPM_TERMS=; seq -f 'shell line %g' 1 " +
                    std::to_string(c.linesBefore) + "; " + c.program,
                {.jobControl = true});
  if (c.logLines > 0) pane.writeFile("Activity.001", callerLines(c.logLines));
  pane.start();
  std::optional<PaneStop> stop = stopWithCtrlZ(pane, c.working, c.holdOutput);
  ASSERT_TRUE(stop) << screenDump(pane.capture());
  std::vector<std::string> rows = pane.capture();
  expectShellLinesAbove(rows, c.top, c.linesBefore);
  EXPECT_EQ(rowWith(rows, c.working), -1) << "the window is gone while stopped" << screenDump(rows);
  EXPECT_GE(rowWith(rows, "Stopped"), c.top) << screenDump(rows);

  pane.resume();
  ASSERT_TRUE(pane.waitForScreen([&](const std::vector<std::string>& now) {
    return rowWith(now, c.working) >= 0 && rowWith(now, "Stopped") == -1;
  })) << screenDump(pane.capture());
  expectShellLinesAbove(pane.capture(), c.top, c.linesBefore);

  if (c.finishKey != nullptr) pane.sendKeys({c.finishKey});
  std::optional<PaneRun> run = pane.waitForExit();
  ASSERT_TRUE(run) << screenDump(pane.capture());
  EXPECT_EQ(run->exitCode, c.exitCode);
  rows = pane.capture();
  expectShellLinesAbove(rows, c.top, c.linesBefore);
  if (*c.lineAfter == '\0') {
    EXPECT_CELLS(rows, c.top, 0, blanks(80));
  } else {
    EXPECT_TRUE(rows[static_cast<size_t>(c.top)].starts_with(c.lineAfter)) << screenDump(rows);
  }
  expectTerminalAsBefore(*stop, pane, run->flagsBefore);
  expectTerminalRestored(*run);
}

INSTANTIATE_TEST_SUITE_P(
    OnTheLinuxConsole, NoAlternateScreenStop,
    testing::Values(NoAlternateStopCase{"StatusWindowDuringARun", "voxmere harbor", 3, 300000,
                                        "Working line", true, 3, nullptr, 0,
                                        "voxmere: WHO.RIP: 300000 rows on "},
                    NoAlternateStopCase{"MessageBox", "voxmere HARBOR", 8, 0, kNoLogMessage, false,
                                        8, "Enter", 1, ""}),
    [](const testing::TestParamInfo<NoAlternateStopCase>& info) {
      return std::string(info.param.name);
    });

// --- the end after a run-time error

constexpr char kReportPattern[] =
    "Path/File access error in module QUIL     at address [0-9A-F]{4}:[0-9A-F]{4} *";

TEST(KeyPromptInTerminal, FollowsTheReportAndOneKeyEndsTheRun) {
  TmuxPane pane("voxmere HARBOR");
  prepareRunTimeError(pane);
  pane.start();
  ASSERT_TRUE(pane.waitForText(kPrompt)) << screenDump(pane.capture());
  std::vector<std::string> rows = pane.capture();
  // CR LF, the report, CR LF; the line that says why; then CR LF and the
  // prompt.
  const int prompt = rowWith(rows, kPrompt);
  ASSERT_GE(prompt, 3);
  EXPECT_TRUE(std::regex_match(rows[static_cast<size_t>(prompt - 3)], std::regex(kReportPattern)))
      << screenDump(rows);
  const std::string why =
      "voxmere: WHO.RIP: read-only; make it writable (chmod u+w WHO.RIP) or remove it";
  EXPECT_EQ(rows[static_cast<size_t>(prompt - 2)], why + blanks(80 - static_cast<int>(why.size())));
  EXPECT_EQ(rows[static_cast<size_t>(prompt - 1)], blanks(80));
  EXPECT_EQ(rowWith(rows, "Wildcat"), -1) << "the window must be down" << screenDump(rows);
  EXPECT_FALSE(pane.waitForExit(milliseconds(0))) << "the program must be waiting for a key";

  // Keys typed during the short pause are dropped: type until one is taken.
  std::optional<PaneRun> run = pressKeysUntilTheEnd(pane);
  ASSERT_TRUE(run) << screenDump(pane.capture());
  EXPECT_EQ(run->exitCode, 255);
  rows = pane.capture();
  EXPECT_EQ(rows[static_cast<size_t>(prompt)], std::string(kPrompt) + blanks(80 - 33))
      << "the key must not be echoed" << screenDump(rows);
  expectTerminalRestored(*run);
}

TEST(KeyPromptInTerminal, CtrlZLeavesTheModesAsFoundUntilFgAndTheKeyIsStillNotEchoed) {
  TmuxPane pane("voxmere HARBOR", {.jobControl = true});
  prepareRunTimeError(pane);
  pane.start();
  ASSERT_TRUE(pane.waitForText(kPrompt)) << screenDump(pane.capture());
  pane.sendKeys({"C-z"});
  std::optional<PaneStop> stop = pane.waitForStop();
  ASSERT_TRUE(stop) << screenDump(pane.capture());

  pane.resume();
  // Keys typed before the prompt is back are the shell's, echoed as they must be.
  const auto quiet = std::chrono::steady_clock::now() + kPatience;
  while (pane.ttyModes().find(" -echo ") == std::string::npos &&
         std::chrono::steady_clock::now() < quiet) {
    std::this_thread::sleep_for(milliseconds(25));
  }
  const std::vector<std::string> beforeKeys = pane.capture();
  std::optional<PaneRun> run = pressKeysUntilTheEnd(pane);
  ASSERT_TRUE(run) << screenDump(pane.capture());
  EXPECT_EQ(run->exitCode, 255);
  EXPECT_EQ(pane.capture(), beforeKeys) << "the key must not be echoed";
  expectTerminalAsBefore(*stop, pane, run->flagsBefore);
  expectTerminalRestored(*run);
}

struct RedirectedCase {
  const char* name;
  const char* program;
  bool reportOnScreen;
};

void PrintTo(const RedirectedCase& c, std::ostream* out) { *out << c.name; }

class KeyPromptRedirected : public testing::TestWithParam<RedirectedCase> {};

TEST_P(KeyPromptRedirected, IsNotShownAndTheRunEndsAtOnce) {
  const RedirectedCase& c = GetParam();
  TmuxPane pane(c.program);
  prepareRunTimeError(pane);
  pane.start();
  std::optional<PaneRun> run = pane.waitForExit();
  ASSERT_TRUE(run) << "waited for a key?" << screenDump(pane.capture());
  EXPECT_EQ(run->exitCode, 255);
  const std::vector<std::string> rows = pane.capture();
  EXPECT_EQ(rowWith(rows, kPrompt), -1) << screenDump(rows);
  EXPECT_EQ(rowWith(rows, "Path/File access error") >= 0, c.reportOnScreen) << screenDump(rows);
  if (!c.reportOnScreen) {
    EXPECT_NE(pane.readFile("out.txt").find("Path/File access error"), std::string::npos);
    EXPECT_EQ(pane.readFile("out.txt").find(kPrompt), std::string::npos);
  }
  expectTerminalRestored(*run);
}

INSTANTIATE_TEST_SUITE_P(
    Redirections, KeyPromptRedirected,
    testing::Values(RedirectedCase{"StandardInput", "voxmere HARBOR < /dev/null", true},
                    RedirectedCase{"StandardOutput", "voxmere HARBOR > out.txt", false}),
    [](const testing::TestParamInfo<RedirectedCase>& info) {
      return std::string(info.param.name);
    });

}  // namespace
}  // namespace voxmere
