// Replacing WHO.RIP: the built program in a real folder (old copies of
// other letter cases and links among them, links swapped in while it runs,
// runs at once on one folder, the umask, a FAT disk), and whole runs over
// the in-memory file system's folders that ignore letter case.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <future>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "runtime/memory_file_system.h"
#include "testing/in_process_run.h"
#include "tests/program_run.h"

namespace voxmere {
namespace {

namespace fs = std::filesystem;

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

// A link of the replaced name is replaced by the new file, one of another
// letter case removed as any older copy is; neither is followed, and the
// file the link names stays as it was. With --bbs WHO.BBS is replaced alike.
TEST(Replacement, OtherLetterCasesGoAndALinkAmongThemIsNeverFollowed) {
  const std::string log = numberedCallerLines(30);
  ScratchBoard cleanBoard;
  cleanBoard.write("Activity.001", log);
  ASSERT_EQ(cleanBoard.run({"--bbs", "HARBOR"}).exitCode, 0);
  struct Case {
    const char* link;
    std::vector<const char*> names;  // the replaced name's letter cases
    std::vector<std::string> arguments;
  } cases[] = {
      {"WHO.RIP", {"WHO.RIP", "Who.Rip", "who.rip"}, {"HARBOR"}},
      {"Who.Rip", {"WHO.RIP", "Who.Rip", "who.rip"}, {"HARBOR"}},
      {"who.rip", {"WHO.RIP", "Who.Rip", "who.rip"}, {"HARBOR"}},
      {"WHO.BBS", {"WHO.BBS", "Who.Bbs", "who.bbs"}, {"--bbs", "HARBOR"}},
      {"who.bbs", {"WHO.BBS", "Who.Bbs", "who.bbs"}, {"--bbs", "HARBOR"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.link) + " is a link to a file outside the folder");
    const bool bbs = c.arguments.front() == "--bbs";
    ScratchBoard board;
    OutsideFile outside(board, ".outside");
    {
      std::FILE* file = std::fopen(outside.path().c_str(), "wb");
      ASSERT_NE(file, nullptr);
      std::fputs("a file outside the board folder\r\n", file);
      std::fclose(file);
    }
    board.write("Activity.001", log);
    for (const char* name : c.names) {
      if (std::string(name) == c.link) {
        fs::create_symlink(outside.path(), board.path() / name);
      } else {
        board.write(name, std::string("old copy ") + name + "\r\n");
      }
    }
    ProgramResult result = board.run(c.arguments);
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "");
    std::vector<std::string> expected = {"Activity.001", "WHO.RIP"};
    if (bbs) expected.insert(expected.begin() + 1, "WHO.BBS");
    EXPECT_EQ(board.names(), expected);
    const std::string written = board.read("WHO.RIP");
    const std::string date = dateWrittenBy(result, written);
    for (const std::string& name : expected) {
      if (name == "Activity.001") continue;
      EXPECT_FALSE(fs::is_symlink(board.path() / name)) << name;
      EXPECT_EQ(board.read(name), onDate(cleanBoard.read(name), date)) << name;
    }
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
  const std::string log = numberedCallerLines(2000);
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
  const std::string written = board.read("WHO.RIP");
  EXPECT_EQ(written, onDate(bulletinOf(log, "HARBOR"), dateWrittenBy(last, written)));
  EXPECT_EQ(contentsOf(outside.path()), outsideBytes);
}

// Pairs of runs started at once in `board`, whose log is `log`: each
// succeeds, the second may wait for the first, and WHO.RIP is always the
// whole bulletin of one of them (made on the date it shows: the second run
// runs while the first does, so that one saw every date either saw).
void expectPairsOfRunsTakeTurns(const ScratchBoard& board, const std::string& log, int pairs) {
  const std::string harbor = bulletinOf(log, "HARBOR");
  const std::string depot = bulletinOf(log, "DEPOT");
  ASSERT_NE(harbor, depot);
  const std::string waiting = board.inFolder("voxmere: waiting for another run in FOLDER\n");
  for (int pair = 0; pair < pairs; ++pair) {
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
    const std::string date = dateWrittenBy(first, written);
    EXPECT_TRUE(written == onDate(harbor, date) || written == onDate(depot, date))
        << "WHO.RIP is not one run's bulletin: " << written.size() << " bytes";
    EXPECT_EQ(board.names(), (std::vector<std::string>{"Activity.001", "WHO.RIP"}));
    if (::testing::Test::HasFailure()) break;
  }
}

// Two nodes' nightly events at the same minute.
TEST(Replacement, TwoRunsAtOnceTakeTurns) {
  const std::string log = numberedCallerLines(1000);
  ScratchBoard board;
  board.write("Activity.001", log);
  expectPairsOfRunsTakeTurns(board, log, 200);
}

// A umask that takes the owner's write bit does not make the bulletin look
// like one kept read-only on purpose: the next run replaces it.
TEST(Replacement, TheBulletinIsWritableByItsOwnerWhateverTheUmask) {
  const std::string log = numberedCallerLines(30);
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
    const std::string written = board.read("WHO.RIP");
    EXPECT_EQ(written, onDate(expected, dateWrittenBy(result, written)));
    struct stat status {};
    ASSERT_EQ(::stat((board.path() / "WHO.RIP").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, c.mode);
  }
}

// ---------------------------------------------------------------------------
// Folders that ignore letter case, as a DOS board's FAT disk does.

// The bulletin of an undisturbed in-process run, for HARBOR or DEPOT.
std::string bulletinInMemory(const std::string& log, const std::string& name) {
  MemoryFileSystem clean;
  clean.addFile("Activity.001", log);
  EXPECT_EQ(runInProcess(clean, name).exitCode, 0);
  return clean.contents("WHO.RIP").value_or("<no WHO.RIP>");
}

// The one name the bulletin goes by in such a folder, and what it holds.
std::pair<std::string, std::string> theBulletin(const MemoryFileSystem& files) {
  std::pair<std::string, std::string> found;
  for (const auto& [name, bytes] : files.snapshot()) {
    if (name != "Activity.001") {
      EXPECT_TRUE(found.first.empty()) << "a second entry: " << name;
      found = {name, bytes};
    }
  }
  return found;
}

// On vfat a rename over who.rip leaves the new bulletin named who.rip, so
// every "other letter case" of WHO.RIP is the new bulletin itself: it stays,
// under the name the folder gave it, run after run.
TEST(ReplacementIgnoringLetterCase, EveryOldLetterCaseWithAndWithoutAStaleTemporaryFile) {
  const std::string log = numberedCallerLines(30);
  const std::string expected = bulletinInMemory(log, "HARBOR");
  for (LetterCase letterCase : {LetterCase::kIgnored, LetterCase::kIgnoredKeepingTheOldName}) {
    const bool keepsOldNames = letterCase == LetterCase::kIgnoredKeepingTheOldName;
    for (const char* old : {"", "WHO.RIP", "who.rip", "Who.Rip", "wHO.rIP"}) {
      for (const char* stale : {"", "WHO.TMP", "who.tmp"}) {
        SCOPED_TRACE(std::string(keepsOldNames ? "keeping old names" : "giving new names") +
                     "; old bulletin " + old + "; stale " + stale);
        MemoryFileSystem files(letterCase);
        files.addFile("Activity.001", log);
        if (*old) files.addFile(old, "old bulletin");
        if (*stale) files.addFile(stale, "left by a killed run");
        const std::string standing = keepsOldNames && *old ? old : "WHO.RIP";
        for (int run = 1; run <= 2; ++run) {
          InProcessRun outcome = runInProcess(files, "HARBOR");
          EXPECT_EQ(outcome.exitCode, 0) << "run " << run << ": " << outcome.output;
          EXPECT_EQ(outcome.notices, "") << "run " << run;
          EXPECT_EQ(theBulletin(files), std::make_pair(standing, expected)) << "run " << run;
        }
      }
    }
  }
}

// Two runs' views of one folder, made to meet: the first run's first write
// lets the second start and goes on once the second has found the lock
// taken, so the second always waits for the first.
class Meeting {
 public:
  void firstWrites() {
    if (std::exchange(firstWrote_, true)) return;
    start_.set_value();
    secondWaits_.get_future().wait();
  }
  void waitForTheFirst() { start_.get_future().wait(); }
  void secondWaits() { secondWaits_.set_value(); }

 private:
  std::promise<void> start_;
  std::promise<void> secondWaits_;
  bool firstWrote_ = false;
};

class FirstRunsView : public MemoryFileSystem {
 public:
  FirstRunsView(MemoryFileSystem view, Meeting& meeting)
      : MemoryFileSystem(std::move(view)), meeting_(meeting) {}
  FileResult<size_t> write(FileHandle handle, const char* data, size_t size) override {
    meeting_.firstWrites();
    return MemoryFileSystem::write(handle, data, size);
  }

 private:
  Meeting& meeting_;
};

class SecondRunsView : public MemoryFileSystem {
 public:
  SecondRunsView(MemoryFileSystem view, Meeting& meeting)
      : MemoryFileSystem(std::move(view)), meeting_(meeting) {}
  FolderLock lockFolder(bool wait) override {
    FolderLock lock = MemoryFileSystem::lockFolder(wait);
    if (!wait && lock == FolderLock::kBusy) meeting_.secondWaits();
    return lock;
  }

 private:
  Meeting& meeting_;
};

TEST(ReplacementIgnoringLetterCase, TwoRunsAtOnceTakeTurns) {
  const std::string log = numberedCallerLines(300);
  const std::string harbor = bulletinInMemory(log, "HARBOR");
  const std::string depot = bulletinInMemory(log, "DEPOT");
  const std::string waiting = "voxmere: waiting for another run in /srv/bbs\n";
  for (LetterCase letterCase : {LetterCase::kIgnored, LetterCase::kIgnoredKeepingTheOldName}) {
    SCOPED_TRACE(letterCase == LetterCase::kIgnored ? "giving new names" : "keeping old names");
    MemoryFileSystem folder(letterCase);
    folder.addFile("Activity.001", log);
    folder.addFile("who.rip", "old bulletin");
    for (int pair = 0; pair < 20; ++pair) {
      SCOPED_TRACE("pair " + std::to_string(pair));
      Meeting meeting;
      FirstRunsView first(folder.viewForAnotherRun(), meeting);
      SecondRunsView second(folder.viewForAnotherRun(), meeting);
      InProcessRun secondRun;
      std::thread other([&] {
        meeting.waitForTheFirst();
        secondRun = runInProcess(second, "DEPOT");
      });
      InProcessRun firstRun = runInProcess(first, "HARBOR");
      other.join();
      EXPECT_EQ(firstRun.exitCode, 0) << firstRun.output << firstRun.notices;
      EXPECT_EQ(firstRun.notices, "");
      EXPECT_EQ(secondRun.exitCode, 0) << secondRun.output << secondRun.notices;
      EXPECT_EQ(secondRun.notices, waiting) << "it came while the first run held the lock";
      const std::string standing =
          letterCase == LetterCase::kIgnoredKeepingTheOldName ? "who.rip" : "WHO.RIP";
      EXPECT_EQ(theBulletin(folder), std::make_pair(standing, depot))
          << "the run that waited wrote last";
      if (::testing::Test::HasFailure()) break;
    }
    EXPECT_NE(harbor, depot);
  }
}

// ---------------------------------------------------------------------------
// A FAT disk image mounted through FUSE (fusefat), where the machine allows.

// Whether the shell command exits 0.
bool succeeds(const std::string& command) { return std::system(command.c_str()) == 0; }

// Why no FAT disk can be mounted here, or empty when one can be tried.
std::string whyNoFatDisk() {
  for (const char* tool : {"fusefat", "mkfs.vfat", "fusermount"}) {
    if (!succeeds("command -v " + std::string(tool) + " >/dev/null 2>&1")) {
      return std::string("no ") + tool + " (Debian packages fusefat, dosfstools, fuse)";
    }
  }
  int fuse = ::open("/dev/fuse", O_RDWR | O_CLOEXEC);
  if (fuse < 0) return std::string("/dev/fuse cannot be opened: ") + std::strerror(errno);
  ::close(fuse);
  return "";
}

// An 8 MiB FAT image made fresh and mounted on `where` while this lives.
// fusefat serves it in the foreground as a child that a signal ends when
// the test process dies, and it unmounts on that signal: no mount outlives
// a test that is killed.
class FatDisk {
 public:
  explicit FatDisk(const fs::path& where) : where_(where), image_(where.string() + ".img") {
    problem_ = whyNoFatDisk();
    if (!problem_.empty()) return;
    const std::string image = "'" + image_.string() + "'";
    if (!succeeds("truncate -s 8M " + image + " && mkfs.vfat " + image + " >/dev/null 2>&1")) {
      problem_ = "mkfs.vfat failed";
      return;
    }
    server_ = ::fork();
    if (server_ == 0) {
      ::prctl(PR_SET_PDEATHSIG, SIGTERM);
      int quiet = ::open("/dev/null", O_WRONLY);
      ::dup2(quiet, 1);
      ::dup2(quiet, 2);
      ::execlp("fusefat", "fusefat", "-f", "-o", "rw+", image_.c_str(), where_.c_str(), nullptr);
      ::_exit(127);
    }
    for (int tries = 0; tries < 500 && !mounted(); ++tries) {
      int status = 0;
      if (::waitpid(server_, &status, WNOHANG) == server_) {
        server_ = -1;
        problem_ = "fusefat could not mount the image (FUSE not permitted here?)";
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!mounted()) problem_ = "fusefat did not mount the image within 5 s";
  }
  ~FatDisk() {
    if (server_ > 0) {
      // Lazily when still busy, so that no mount outlives the test.
      const std::string where = " '" + where_.string() + "' >/dev/null 2>&1";
      if (!succeeds("fusermount -u" + where)) succeeds("fusermount -uz" + where);
      ::kill(server_, SIGTERM);
      ::waitpid(server_, nullptr, 0);
    }
    std::error_code ignored;
    fs::remove(image_, ignored);
  }
  // Empty once mounted; else why not.
  const std::string& problem() const { return problem_; }

 private:
  bool mounted() const {
    struct statfs status {};
    constexpr long kFuseMagic = 0x65735546;
    return ::statfs(where_.c_str(), &status) == 0 && status.f_type == kFuseMagic;
  }

  fs::path where_;
  fs::path image_;
  std::string problem_;
  pid_t server_ = -1;
};

// On FAT letter case is ignored (FUSE's FAT gives a rename the new name),
// and no permission bits are kept: fchmod fails there with ENOSYS.
TEST(ReplacementOnAFatDisk, EveryOldLetterCaseWithAndWithoutAStaleTemporaryFile) {
  const std::string log = numberedCallerLines(30);
  const std::string expected = bulletinOf(log, "HARBOR");
  for (const char* old : {"", "WHO.RIP", "who.rip", "Who.Rip"}) {
    for (const char* stale : {"", "WHO.TMP", "who.tmp"}) {
      SCOPED_TRACE(std::string("old bulletin ") + old + "; stale " + stale);
      ScratchBoard board;
      FatDisk disk(board.path());
      if (!disk.problem().empty()) GTEST_SKIP() << "no FAT disk here: " << disk.problem();
      board.write("Activity.001", log);
      if (*old) board.write(old, "old bulletin\r\n");
      if (*stale) board.write(stale, "left by a killed run");
      for (mode_t umask : {0022, 0222}) {
        RunOptions options;
        options.umask = umask;
        ProgramResult result = board.run({"HARBOR"}, options);
        EXPECT_EQ(result.exitCode, 0) << "umask " << umask << ": " << result.out << result.err;
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(board.names(), (std::vector<std::string>{"Activity.001", "WHO.RIP"}));
        const std::string written = board.read("WHO.RIP");
        EXPECT_EQ(written, onDate(expected, dateWrittenBy(result, written)));
      }
    }
  }
}

// On FAT a folder of a replaced file's name in another letter case is that
// very name: it is named before anything is replaced, run after run.
TEST(ReplacementOnAFatDisk, AFolderOfAReplacedNameInAnotherLetterCaseIsNamed) {
  for (const std::string folder : {"who.rip", "Who.Bbs"}) {
    SCOPED_TRACE(folder);
    ScratchBoard board;
    FatDisk disk(board.path());
    if (!disk.problem().empty()) GTEST_SKIP() << "no FAT disk here: " << disk.problem();
    board.write("Activity.001", numberedCallerLines(3));
    fs::create_directory(board.path() / folder);
    for (int run = 1; run <= 2; ++run) {
      ProgramResult result = board.run({"--bbs", "HARBOR"});
      EXPECT_EQ(result.exitCode, 255) << "run " << run;
      EXPECT_EQ(result.err, "voxmere: " + folder + ": is a folder in the way; remove it\n");
      EXPECT_EQ(board.names(), (std::vector<std::string>{"Activity.001", folder}));
    }
  }
}

TEST(ReplacementOnAFatDisk, TwoRunsAtOnceTakeTurns) {
  const std::string log = numberedCallerLines(1000);
  ScratchBoard board;
  FatDisk disk(board.path());
  if (!disk.problem().empty()) GTEST_SKIP() << "no FAT disk here: " << disk.problem();
  board.write("Activity.001", log);
  board.write("who.rip", "old bulletin\r\n");
  expectPairsOfRunsTakeTurns(board, log, 20);
}

}  // namespace
}  // namespace voxmere
