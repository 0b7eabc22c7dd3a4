// The built program in a real 80x25 terminal: what the screen shows, what
// the keys do, and that the terminal is left as it was found.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "tests/terminal/tmux_pane.h"

namespace voxmere {
namespace {

constexpr char kUsageMessage[] = "Please use following syntax: VOXMERE HARBOR LIGHT DEPOT";
constexpr char kNoLogMessage[] = "No Activity File Found.";
constexpr char kPrompt[] = "Press any key to return to system";
constexpr char kOldBulletin[] = "the old bulletin\r\n";

std::string callerLines(int count) {
  std::string lines;
  for (int i = 0; i < count; ++i) {
    lines += "08:05 JANE Q PUBLIC [VISITOR] - SMALLTOWN, USA at 2400bps\r\n";
  }
  return lines;
}

std::string repeated(const std::string& piece, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += piece;
  return text;
}

std::string blanks(int count) { return std::string(static_cast<size_t>(count), ' '); }

std::string screenDump(const std::vector<std::string>& rows) {
  std::string dump = "\n";
  for (size_t i = 0; i < rows.size(); ++i) dump += std::to_string(i) + "|" + rows[i] + "|\n";
  return dump;
}

void expectTerminalRestored(const PaneRun& run) {
  EXPECT_NE(run.sttyBefore, "<missing>");
  EXPECT_EQ(run.sttyAfter, run.sttyBefore) << "tty modes changed";
  EXPECT_EQ(run.flagsAfter, run.flagsBefore) << "cursor, mouse, keypad or screen modes changed";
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
        BoxCase{"NoActivityFileByEscape", "voxmere HARBOR", kNoLogMessage, 27, 53, "Escape", 1}),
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

TEST(MessageBoxInTerminal, CrashSignalStillRestoresTheTerminal) {
  TmuxPane pane("voxmere");
  pane.start();
  ASSERT_TRUE(pane.waitForText(kUsageMessage)) << screenDump(pane.capture());
  const int pid = pane.programPid();
  ASSERT_GT(pid, 0);
  ::kill(pid, SIGSEGV);
  std::optional<PaneRun> run = pane.waitForExit();
  ASSERT_TRUE(run) << screenDump(pane.capture());
  EXPECT_NE(run->exitCode, 0);
  expectTerminalRestored(*run);
}

bool processGone(int pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  if (!stat) return true;
  std::string pidField, name, state;
  stat >> pidField >> name >> state;
  return state == "Z" || state == "X";
}

TEST(MessageBoxInTerminal, ClosedTerminalEndsTheWait) {
  TmuxPane pane("voxmere");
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
  EXPECT_TRUE(rows[23].starts_with("WHO.RIP: 3 rows on 1 page")) << screenDump(rows);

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
        BoardCase{"CodePage437Bytes", "voxmere 'M\x81nchen'", "Todays callers to MüNCHEN ---"}),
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
  EXPECT_TRUE(rows[10].starts_with("WHO.RIP: 3 rows on 1 page")) << screenDump(rows);
  EXPECT_CELLS(rows, 1, 0, blanks(40));
  expectTerminalRestored(*run);
}

// --- the end after a run-time error

// A read-only old bulletin cannot be replaced: error 75 after the window
// has been shown.
void prepareRunTimeError(const TmuxPane& pane) {
  pane.writeFile("Activity.001", callerLines(2));
  pane.writeFile("WHO.RIP", kOldBulletin);
  std::filesystem::permissions(pane.directory() / "WHO.RIP",
                               std::filesystem::perms::owner_read |
                                   std::filesystem::perms::group_read |
                                   std::filesystem::perms::others_read);
}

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
  EXPECT_EQ(cellText(rows[static_cast<size_t>(prompt - 2)], 0, 35),
            "voxmere: WHO.RIP: Permission denied");
  EXPECT_EQ(rows[static_cast<size_t>(prompt - 1)], blanks(80));
  EXPECT_EQ(rowWith(rows, "Wildcat"), -1) << "the window must be down" << screenDump(rows);
  EXPECT_FALSE(pane.waitForExit(milliseconds(0))) << "the program must be waiting for a key";

  // Keys typed during the short pause are dropped: type until one is taken.
  std::optional<PaneRun> run;
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (!run && std::chrono::steady_clock::now() < deadline) {
    pane.sendKeys({"x"}, true);
    run = pane.waitForExit(milliseconds(300));
  }
  ASSERT_TRUE(run) << screenDump(pane.capture());
  EXPECT_EQ(run->exitCode, 255);
  rows = pane.capture();
  EXPECT_EQ(rows[static_cast<size_t>(prompt)], std::string(kPrompt) + blanks(80 - 33))
      << "the key must not be echoed" << screenDump(rows);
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
