// The built program replacing WHO.RIP in a real folder: old copies of other
// letter cases and links among them, links swapped in while it runs, runs
// at once on one folder, and the umask.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/program_run.h"

namespace voxmere {
namespace {

namespace fs = std::filesystem;

std::string callerLines(int count) {
  std::string log;
  for (int i = 0; i < count; ++i) {
    char line[80];
    std::snprintf(line, sizeof line, "%02d:%02d CALLER %06d [USER] - TOWN %06d at 14400bps\r\n",
                  i / 60 % 24, i % 60, i, i);
    log += line;
  }
  return log;
}

// The bulletin of an undisturbed run on `log` for `name`.
std::string bulletinOf(const std::string& log, const std::string& name) {
  ScratchBoard board;
  board.write("Activity.001", log);
  ProgramResult result = board.run({name});
  EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
  return board.read("WHO.RIP");
}

// A file beside the board folder, outside it, removed with it.
class OutsideFile {
 public:
  OutsideFile(const ScratchBoard& board, const std::string& suffix)
      : path_(board.path().string() + suffix) {}
  ~OutsideFile() {
    std::error_code ignored;
    fs::remove(path_, ignored);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

std::string contentsOf(const fs::path& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return "<missing>";
  std::string bytes;
  char buffer[4096];
  for (size_t count; (count = std::fread(buffer, 1, sizeof buffer, file)) > 0;) {
    bytes.append(buffer, count);
  }
  std::fclose(file);
  return bytes;
}

TEST(Replacement, OtherLetterCasesGoAndALinkAmongThemIsNeverFollowed) {
  const std::string log = callerLines(30);
  const std::string expected = bulletinOf(log, "HARBOR");
  for (const char* link : {"WHO.RIP", "Who.Rip", "who.rip"}) {
    SCOPED_TRACE(std::string(link) + " is a link to a file outside the folder");
    ScratchBoard board;
    OutsideFile outside(board, ".outside");
    {
      std::FILE* file = std::fopen(outside.path().c_str(), "wb");
      ASSERT_NE(file, nullptr);
      std::fputs("a file outside the board folder\r\n", file);
      std::fclose(file);
    }
    board.write("Activity.001", log);
    for (const char* name : {"WHO.RIP", "Who.Rip", "who.rip"}) {
      if (std::string(name) == link) {
        fs::create_symlink(outside.path(), board.path() / name);
      } else {
        board.write(name, std::string("old bulletin ") + name + "\r\n");
      }
    }
    ProgramResult result = board.run({"HARBOR"});
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(board.names(), (std::vector<std::string>{"Activity.001", "WHO.RIP"}));
    EXPECT_FALSE(fs::is_symlink(board.path() / "WHO.RIP"));
    EXPECT_EQ(board.read("WHO.RIP"), expected);
    EXPECT_EQ(contentsOf(outside.path()), "a file outside the board folder\r\n");
  }
}

// A loop renames links onto WHO.TMP and WHO.RIP while runs repeat: to a file
// outside the folder, and to a name outside it that does not exist. A run
// may fail (its WHO.TMP taken), but nothing is ever written through a link.
TEST(Replacement, ALinkSwappedInDuringARunIsNeverWrittenThrough) {
  ScratchBoard board;
  OutsideFile outside(board, ".outside");
  OutsideFile nowhere(board, ".nowhere");
  const std::string outsideBytes = "a file outside the board folder\r\n";
  {
    std::FILE* file = std::fopen(outside.path().c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fputs(outsideBytes.c_str(), file);
    std::fclose(file);
  }
  const std::string log = callerLines(2000);
  board.write("Activity.001", log);
  const fs::path staged = board.path() / "swap.lnk";

  std::atomic<bool> stop{false};
  std::thread swapper([&] {
    for (unsigned turn = 0; !stop.load(); ++turn) {
      const fs::path& target = turn / 2 % 2 ? outside.path() : nowhere.path();
      const fs::path onto = board.path() / (turn % 2 ? "WHO.TMP" : "WHO.RIP");
      ::unlink(staged.c_str());
      if (::symlink(target.c_str(), staged.c_str()) == 0) ::rename(staged.c_str(), onto.c_str());
      std::this_thread::sleep_for(std::chrono::microseconds(turn * 37 % 1500));
    }
  });
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  for (int run = 0; run < 300 && std::chrono::steady_clock::now() < until; ++run) {
    ProgramResult result = board.run({"HARBOR"});
    EXPECT_TRUE(result.exitCode == 0 || result.exitCode == 255)
        << "run " << run << ": " << result.exitCode << " " << result.out << result.err;
    EXPECT_EQ(contentsOf(outside.path()), outsideBytes) << "run " << run;
    EXPECT_FALSE(fs::exists(fs::symlink_status(nowhere.path()))) << "run " << run;
    if (::testing::Test::HasFailure()) break;
  }
  stop = true;
  swapper.join();
  ::unlink(staged.c_str());

  ProgramResult last = board.run({"HARBOR"});
  EXPECT_EQ(last.exitCode, 0) << last.out << last.err;
  EXPECT_EQ(board.names(), (std::vector<std::string>{"Activity.001", "WHO.RIP"}))
      << "a link left as WHO.TMP is removed, one left as WHO.RIP replaced";
  EXPECT_FALSE(fs::is_symlink(board.path() / "WHO.RIP"));
  EXPECT_EQ(board.read("WHO.RIP"), bulletinOf(log, "HARBOR"));
  EXPECT_EQ(contentsOf(outside.path()), outsideBytes);
}

// Two nodes' nightly events at the same minute: the runs take turns, and
// WHO.RIP is always the whole bulletin of one of them.
TEST(Replacement, TwoRunsAtOnceTakeTurns) {
  const std::string log = callerLines(1000);
  const std::string harbor = bulletinOf(log, "HARBOR");
  const std::string depot = bulletinOf(log, "DEPOT");
  ASSERT_NE(harbor, depot);
  const std::string waiting = "voxmere: waiting for another run in this folder\n";
  ScratchBoard board;
  board.write("Activity.001", log);
  for (int pair = 0; pair < 200; ++pair) {
    SCOPED_TRACE("pair " + std::to_string(pair));
    ProgramResult second;
    RunOptions startTheOther;
    startTheOther.whileRunning = [&](pid_t) { second = board.run({"DEPOT"}); };
    ProgramResult first = board.run({"HARBOR"}, startTheOther);
    for (const ProgramResult* result : {&first, &second}) {
      EXPECT_EQ(result->exitCode, 0) << result->out << result->err;
      EXPECT_EQ(result->out, "");
      EXPECT_TRUE(result->err.empty() || result->err == waiting) << result->err;
    }
    const std::string written = board.read("WHO.RIP");
    EXPECT_TRUE(written == harbor || written == depot)
        << "WHO.RIP is not one run's bulletin: " << written.size() << " bytes";
    EXPECT_EQ(board.names(), (std::vector<std::string>{"Activity.001", "WHO.RIP"}));
    if (::testing::Test::HasFailure()) break;
  }
}

// A umask that takes the owner's write bit does not make the bulletin look
// like one kept read-only on purpose: the next run replaces it.
TEST(Replacement, TheBulletinIsWritableByItsOwnerWhateverTheUmask) {
  const std::string log = callerLines(30);
  const std::string expected = bulletinOf(log, "HARBOR");
  struct Case {
    mode_t umask;
    mode_t mode;
  } cases[] = {{0222, 0644}, {0022, 0644}, {0277, 0600}, {0002, 0664}};
  ScratchBoard board;
  board.write("Activity.001", log);
  for (const Case& c : cases) {
    char umask[8];
    std::snprintf(umask, sizeof umask, "%04o", static_cast<unsigned>(c.umask));
    SCOPED_TRACE(std::string("umask ") + umask);
    RunOptions options;
    options.umask = c.umask;
    ProgramResult result = board.run({"HARBOR"}, options);
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(board.read("WHO.RIP"), expected);
    struct stat status {};
    ASSERT_EQ(::stat((board.path() / "WHO.RIP").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, c.mode);
  }
}

}  // namespace
}  // namespace voxmere
