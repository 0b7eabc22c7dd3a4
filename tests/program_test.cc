// The built program, run in a scratch board directory without a terminal.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "runtime/number.h"
#include "tests/program_run.h"

namespace voxmere {
namespace {

const char* const kCaller = "08:05 JANE Q PUBLIC [VISITOR] - SMALLTOWN, USA at 2400bps\r\n";

std::string testData(const std::string& name) {
  std::ifstream file(std::string(VOXMERE_SOURCE_DIR) + "/app/testdata/" + name, std::ios::binary);
  std::stringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

// A golden bulletin with today's date in place of the one it was made on.
std::string goldenForToday(const std::string& name) {
  std::string bytes = testData(name);
  size_t at = bytes.find("!|@CP00") + 7;
  return bytes.replace(at, 10, dateText());
}

std::string reportStart(const char* message) {
  return std::string("\r\n") + message + " in module QUIL     at address ";
}

TEST(Program, HelpAndVersionTouchNothing) {
  ScratchBoard board;
  ProgramResult help = board.run({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_TRUE(help.out.starts_with("Usage: voxmere [--] BOARD NAME\n"));
  ProgramResult version = board.run({"--version"});
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_TRUE(version.out.starts_with("voxmere "));
  EXPECT_TRUE(board.names().empty());
}

TEST(Program, StartupChecksShowTheirMessageAndTouchNothing) {
  struct Case {
    const char* what;
    std::vector<std::string> arguments;
    bool log;
    bool logIsDirectory;
    const char* message;
    int exitCode;
  } cases[] = {
      {"empty tail",
       {},
       true,
       false,
       "Please use following syntax: VOXMERE HARBOR LIGHT DEPOT\n",
       2},
      {"spaces-only tail",
       {"  ", " "},
       true,
       false,
       "Please use following syntax: VOXMERE HARBOR LIGHT DEPOT\n",
       2},
      {"no log", {"HARBOR"}, false, false, "No Activity File Found.\n", 1},
      {"a directory named Activity.001", {"HARBOR"}, false, true, "No Activity File Found.\n", 1},
      {"empty tail and no log",
       {},
       false,
       false,
       "Please use following syntax: VOXMERE HARBOR LIGHT DEPOT\n",
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchBoard board;
    board.write("WHO.RIP", "old bulletin");
    if (c.log) board.write("Activity.001", kCaller);
    if (c.logIsDirectory) std::filesystem::create_directory(board.path() / "Activity.001");
    ProgramResult result = board.run(c.arguments);
    EXPECT_EQ(result.exitCode, c.exitCode);
    EXPECT_EQ(result.err, c.message);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(board.read("WHO.RIP"), "old bulletin");
  }
}

TEST(Program, WritesTheBulletinWhateverTheLetterCase) {
  for (const char* logName : {"Activity.001", "activity.001", "ACTIVITY.001"}) {
    SCOPED_TRACE(logName);
    ScratchBoard board;
    board.write(logName, kCaller);
    board.write("who.rip", "old bulletin");
    ProgramResult result = board.run({"harbor", "light", "depot"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(board.read("WHO.RIP"), goldenForToday("one_row.rip"));
    std::vector<std::string> expected = {logName, "WHO.RIP"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(board.names(), expected);
  }
}

TEST(Program, AnEmptyLogGivesABulletinWithoutRows) {
  ScratchBoard board;
  board.write("ACTIVITY.001", "");
  ProgramResult result = board.run({"HARBOR LIGHT DEPOT"});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(board.read("WHO.RIP"), goldenForToday("no_rows.rip"));
}

TEST(Program, AReadOnlyOldBulletinIsError75) {
  ScratchBoard board;
  board.write("Activity.001", kCaller);
  board.write("WHO.RIP", "old bulletin");
  ::chmod((board.path() / "WHO.RIP").c_str(), 0444);
  ProgramResult result = board.run({"HARBOR"});
  EXPECT_EQ(result.exitCode, 255);
  EXPECT_TRUE(result.out.starts_with(reportStart("Path/File access error"))) << result.out;
  EXPECT_EQ(result.out.size(), reportStart("Path/File access error").size() + 11);
  EXPECT_EQ(result.err, "voxmere: WHO.RIP: Permission denied\n");
  EXPECT_EQ(board.read("WHO.RIP"), "old bulletin");
}

TEST(Program, ALineOverTheTextLimitIsLeftOutAndTheRestIsWritten) {
  ScratchBoard board;
  std::string log;
  for (int i = 0; i < 20; ++i) log += kCaller;
  board.write("Activity.001", log + std::string(32768, 'x') + "\r\n" + kCaller);
  ProgramResult result = board.run({"HARBOR", "LIGHT", "DEPOT"});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "Left out line 21 of Activity.001: longer than 32,767 bytes\n");
  std::string written = board.read("WHO.RIP");
  EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 19 + 22 + 21 + 3)
      << "one full page of 19 rows and a last page with the other 2";
}

TEST(Program, LeftOutLinesAreNamedOnStandardError) {
  ScratchBoard board;
  board.write("Activity.001", std::string(kCaller) + "08:06 BAD [VISITOR - TOWN at 2400bps\r\n" +
                                  "Board down\r\n08:07 WORSE VISITOR] - TOWN at 9600bps\r\n");
  ProgramResult result = board.run({"HARBOR"});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err,
            "Left out line 2 of Activity.001: not a caller line of the expected shape\n"
            "Left out line 4 of Activity.001: not a caller line of the expected shape\n");
}

}  // namespace
}  // namespace voxmere
