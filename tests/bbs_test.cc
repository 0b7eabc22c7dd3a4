// The built program with --bbs: WHO.BBS beside WHO.RIP from one pass over
// the log, and runs at once that never mix the two files of different runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/program_run.h"

namespace voxmere {
namespace {

TEST(BbsFile, TheExampleBoardGivesBothGoldenFiles) {
  ScratchBoard board;
  board.write("ACTIVITY.001", sourceFile("examples/board/ACTIVITY.001"));
  board.write("WHO.BBS", "the sysop's own display file\r\n");
  ProgramResult result = board.run({"--bbs", "HARBOR", "LIGHT", "DEPOT"});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "");
  const std::string rip = board.read("WHO.RIP");
  const std::string bbs = board.read("WHO.BBS");
  const std::string date = dateWrittenBy(result, rip);
  EXPECT_EQ(dateWrittenBy(result, bbs), date) << "both files of a run show its date";
  EXPECT_EQ(bbs, onDate(sourceFile("bulletin/testdata/example_board.bbs"), date));
  EXPECT_EQ(rip, onDate(sourceFile("preview/program/testdata/example_board.rip"), date));
  EXPECT_EQ(board.names(), (std::vector<std::string>{"ACTIVITY.001", "WHO.BBS", "WHO.RIP"}));
}

// Two nodes' nightly events at the same minute, both with --bbs: the runs
// take turns, and the folder always holds the two files of one run (made
// on the date they show, one that the first run, during which the second
// runs, saw).
TEST(BbsFile, RunsAtOnceNeverMixTheFilesOfDifferentRuns) {
  const std::string log = numberedCallerLines(1000);
  struct Files {
    std::string rip;
    std::string bbs;
    bool operator==(const Files&) const = default;
    Files on(const std::string& date) const { return {onDate(rip, date), onDate(bbs, date)}; }
  };
  auto filesOf = [&](const char* name) {
    ScratchBoard alone;
    alone.write("Activity.001", log);
    ProgramResult result = alone.run({"--bbs", name});
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    return Files{alone.read("WHO.RIP"), alone.read("WHO.BBS")};
  };
  const Files harbor = filesOf("HARBOR");
  const Files depot = filesOf("DEPOT");
  ASSERT_NE(harbor.rip, depot.rip);
  ASSERT_NE(harbor.bbs, depot.bbs);
  ScratchBoard board;
  const std::string waiting = board.inFolder("voxmere: waiting for another run in FOLDER\n");
  board.write("Activity.001", log);
  for (int pair = 0; pair < 200; ++pair) {
    SCOPED_TRACE("pair " + std::to_string(pair));
    ProgramResult second;
    RunOptions startTheOther;
    startTheOther.whileRunning = [&](pid_t) { second = board.run({"--bbs", "DEPOT"}); };
    ProgramResult first = board.run({"--bbs", "HARBOR"}, startTheOther);
    for (const ProgramResult* result : {&first, &second}) {
      EXPECT_EQ(result->exitCode, 0) << result->out << result->err;
      EXPECT_EQ(result->out, "");
      EXPECT_TRUE(result->err.empty() || result->err == waiting) << result->err;
    }
    const Files written{board.read("WHO.RIP"), board.read("WHO.BBS")};
    const std::string date = dateWrittenBy(first, written.rip);
    EXPECT_EQ(dateWrittenBy(first, written.bbs), date);
    EXPECT_TRUE(written == harbor.on(date) || written == depot.on(date))
        << "not the two files of one run: WHO.RIP "
        << (written.rip == harbor.on(date).rip ? "HARBOR" : "?") << ", WHO.BBS "
        << (written.bbs == harbor.on(date).bbs ? "HARBOR" : "?");
    EXPECT_EQ(board.names(), (std::vector<std::string>{"Activity.001", "WHO.BBS", "WHO.RIP"}));
    if (::testing::Test::HasFailure()) break;
  }
}

}  // namespace
}  // namespace voxmere
