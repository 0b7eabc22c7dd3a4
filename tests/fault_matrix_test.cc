// What each fault leaves behind: the built program under real faults, and
// every failure of the file seam through the in-memory file system. Each
// case checks the report, the exit code and the bytes left in WHO.RIP.
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "runtime/failing_folder_calls.h"
#include "runtime/file_channels.h"
#include "runtime/interrupt.h"
#include "runtime/memory_file_system.h"
#include "runtime/posix_file_system.h"
#include "runtime/run_error.h"
#include "runtime/scripted_interrupts.h"
#include "testing/file_faults.h"
#include "testing/in_process_run.h"
#include "testing/replacement_steps.h"
#include "tests/program_run.h"

namespace voxmere {
namespace {

namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;

std::string reportHead(int error) {
  return "\r\n" + std::string(runErrorMessage(static_cast<RunError>(error))) +
         " in module QUIL     at address ";
}

// The one report line of error `error`, with its place XXXX:YYYY.
void expectReport(const std::string& out, int error) {
  EXPECT_TRUE(out.starts_with(reportHead(error))) << out;
  EXPECT_EQ(out.size(), reportHead(error).size() + 11) << out;
  EXPECT_TRUE(out.ends_with("\r\n")) << out;
}

// Caller lines of exactly 64 bytes with their CR LF, a whole number of
// them to a block of the file layer.
std::string callerLines(int count) {
  std::string log;
  for (int i = 0; i < count; ++i) {
    char line[80];
    std::snprintf(line, sizeof line,
                  "%02d:%02d CALLER %06d [USER] - TOWN %06d%-9s at 14400 bps\r\n", i / 60 % 24,
                  i % 60, i % 1000000, i % 1000000, "");
    log += line;
  }
  return log;
}

// Lines for five blocks of the file layer: the log is read in five reads
// (a sixth finds its end), the bulletin written in several more.
constexpr int kFiveBlocksOfLines = 5 * static_cast<int>(kChannelBufferSize) / 64;

std::string eventLines(int count) {
  std::string log;
  for (int i = 0; i < count; ++i) log += "12:00 EVENT\r\n";
  return log;
}

// The bulletin of a run that meets no fault, from the built program.
std::string completeBulletin(const std::string& log) {
  ScratchBoard board;
  board.write("Activity.001", log);
  ProgramResult result = board.run({"HARBOR", "LIGHT", "DEPOT"});
  EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
  return board.read("WHO.RIP");
}

// Every name in a folder with the bytes it holds: a run that does not finish
// must leave this as it found it.
using Folder = std::map<std::string, std::string>;

Folder folderOf(const ScratchBoard& board) {
  Folder folder;
  for (const std::string& name : board.names()) folder[name] = board.read(name);
  return folder;
}

Folder folderOf(const MemoryFileSystem& files) { return files.snapshot(); }

// ---------------------------------------------------------------------------
// The built program under faults made on disk.

// Root is not bound by permission bits: as root, a run that must meet them
// runs as nobody, from a copy of the program that nobody may execute, in a
// board nobody owns. Otherwise it runs as the current user.
RunOptions boundByPermissions(const ScratchBoard& board) {
  RunOptions options;
  if (::geteuid() != 0) return options;
  // Removed when the test program ends, so runs leave no copies behind.
  struct CopyFolder {
    fs::path path = fs::temp_directory_path() / ("voxmere-bin-" + std::to_string(::getpid()));
    ~CopyFolder() {
      std::error_code ignored;
      fs::remove_all(path, ignored);
    }
  };
  static const CopyFolder copyFolder;
  static const fs::path copy = [] {
    const fs::path& folder = copyFolder.path;
    fs::create_directories(folder);
    fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
    fs::copy_file(VOXMERE_BIN, folder / "voxmere", fs::copy_options::overwrite_existing);
    fs::permissions(folder / "voxmere", fs::perms::owner_all | fs::perms::group_read |
                                            fs::perms::group_exec | fs::perms::others_read |
                                            fs::perms::others_exec);
    return folder / "voxmere";
  }();
  EXPECT_EQ(::chown(board.path().c_str(), kNobody, kNobody), 0);
  for (const auto& entry : fs::directory_iterator(board.path())) {
    EXPECT_EQ(::chown(entry.path().c_str(), kNobody, kNobody), 0);
  }
  options.user = kNobody;
  options.group = kNobody;
  options.program = copy.string();
  return options;
}

TEST(FaultMatrix, FaultsOnDiskLeaveTheFolderAsItWas) {
  const std::string log = callerLines(25);
  struct Case {
    const char* fault;
    bool oldBulletin;
    bool boundByPermissions;
    std::function<void(const ScratchBoard&)> makeFault;  // once the owner is set
    int error;
    const char* reason;
  } cases[] = {
      {"a read-only old bulletin", true, false,
       [](const ScratchBoard& board) { ::chmod((board.path() / "WHO.RIP").c_str(), 0444); }, 75,
       "voxmere: WHO.RIP: read-only; make it writable (chmod u+w WHO.RIP) or remove it\n"},
      {"a board directory that is not writable", false, true,
       [](const ScratchBoard& board) { ::chmod(board.path().c_str(), 0555); }, 75,
       "voxmere: WHO.RIP: Permission denied; make the folder FOLDER writable for this user, then "
       "run again\n"},
      {"a board directory that is not writable, with an old bulletin", true, true,
       [](const ScratchBoard& board) { ::chmod(board.path().c_str(), 0555); }, 75,
       "voxmere: WHO.RIP: Permission denied; make the folder FOLDER writable for this user, then "
       "run again\n"},
      {"an Activity.001 that cannot be read", true, true,
       [](const ScratchBoard& board) { ::chmod((board.path() / "Activity.001").c_str(), 0); }, 75,
       "voxmere: Activity.001: Permission denied; make it readable for this user, then run "
       "again\n"},
      {"a folder named WHO.TMP", true, false,
       [](const ScratchBoard& board) { fs::create_directory(board.path() / "WHO.TMP"); }, 75,
       "voxmere: WHO.TMP: is a folder in the way; remove it\n"},
      {"a board directory that cannot be listed", true, true,
       [](const ScratchBoard& board) { ::chmod(board.path().c_str(), 0333); }, 70,
       "voxmere: FOLDER: Permission denied while listing the folder; make it readable for this "
       "user, then run again\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    ScratchBoard board;
    board.write("Activity.001", log);
    if (c.oldBulletin) board.write("WHO.RIP", "old bulletin");
    RunOptions options = c.boundByPermissions ? boundByPermissions(board) : RunOptions{};
    if (options.user) RecordProperty(c.fault, "run as nobody, as root is not bound by permissions");
    c.makeFault(board);
    const Folder before = folderOf(board);
    ProgramResult result = board.run({"HARBOR", "LIGHT", "DEPOT"}, options);
    EXPECT_EQ(result.exitCode, 255);
    expectReport(result.out, c.error);
    EXPECT_EQ(result.err, board.inFolder(c.reason));
    ::chmod(board.path().c_str(), 0755);
    EXPECT_EQ(folderOf(board), before);
  }
}

// In root's sticky folder a run as nobody may not remove root's WHO.TMP: the
// removal's own reason stops the run before anything is replaced.
TEST(FaultMatrix, AStaleTemporaryFileThatCannotBeRemovedIsNamedWithItsReason) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to leave a file nobody may remove";
  ScratchBoard board;
  board.write("Activity.001", callerLines(3));
  board.write("WHO.RIP", "old bulletin");
  RunOptions options = boundByPermissions(board);
  board.write("WHO.TMP", "left by a killed run of root's");
  ASSERT_EQ(::chown(board.path().c_str(), 0, 0), 0);
  ASSERT_EQ(::chmod(board.path().c_str(), 01777), 0);
  const Folder before = folderOf(board);
  ProgramResult result = board.run({"HARBOR", "LIGHT", "DEPOT"}, options);
  EXPECT_EQ(result.exitCode, 255);
  expectReport(result.out, 75);
  EXPECT_EQ(result.err, "voxmere: WHO.TMP: Operation not permitted; remove it by hand\n");
  EXPECT_EQ(folderOf(board), before);
}

TEST(FaultMatrix, ALineOverTheTextLimitIsLeftOut) {
  const std::string before = callerLines(25);
  const std::string after = callerLines(3);
  ScratchBoard board;
  board.write("Activity.001", before + std::string(32768, 'x') + "\r\n" + after);
  ProgramResult result = board.run({"HARBOR", "LIGHT", "DEPOT"});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "voxmere: Activity.001:26: left out: longer than 32,767 bytes\n");
  const std::string written = board.read("WHO.RIP");
  EXPECT_EQ(written, onDate(completeBulletin(before + after), dateWrittenBy(result, written)));
}

// Under a limit on its address space, from the lowest at which the program
// starts up to where every run succeeds, each run ends well: its files
// written whole, or error 7 (14 for a text) reported with the folder as it
// was; never an abort. Some limit meets the program short of memory.
TEST(FaultMatrix, RunningOutOfMemoryAnywhereIsANumberedError) {
#if defined(VOXMERE_UNDER_SANITIZERS)
  GTEST_SKIP() << "the sanitizers reserve far more address space than any limit here leaves";
#elif defined(VOXMERE_UNDER_EMULATION)
  GTEST_SKIP() << "under qemu-user the limit binds the emulator's own address space";
#endif
  const std::string log = callerLines(40);
  const std::vector<std::string> arguments = {"--bbs", "HARBOR"};
  auto runUnder = [&](rlim_t kib, const ScratchBoard& board) {
    RunOptions options;
    options.beforeStart = [kib] {
      const rlimit limit{kib * 1024, kib * 1024};
      ::setrlimit(RLIMIT_AS, &limit);
    };
    return board.run(arguments, options);
  };
  ScratchBoard cleanBoard;
  cleanBoard.write("Activity.001", log);
  ASSERT_EQ(cleanBoard.run(arguments).exitCode, 0);
  const Folder clean = folderOf(cleanBoard);
  // Below some limit the loader cannot map the libraries, or make room for
  // them, and ends the process with 127 (an exit code the program never
  // gives) before the program starts.
  auto loaderFails = [](const ProgramResult& result) {
    return result.exitCode == 127 && result.out.empty();
  };
  rlim_t low = 256, high = 1024 * 1024;
  while (high - low > 8) {
    const rlim_t middle = (low + high) / 2;
    (loaderFails(runUnder(middle, cleanBoard)) ? low : high) = middle;
  }
  int errors = 0;
  for (rlim_t kib = high, succeeded = 0; succeeded < 64; kib += 8) {
    ASSERT_LT(kib, high + 64 * 1024) << "no run succeeds";
    SCOPED_TRACE(std::to_string(kib) + " KiB");
    ScratchBoard board;
    board.write("Activity.001", log);
    board.write("WHO.RIP", "old bulletin");
    const Folder before = folderOf(board);
    const ProgramResult result = runUnder(kib, board);
    EXPECT_EQ(result.signal, 0) << result.err;
    succeeded = result.exitCode == 0 ? succeeded + 1 : 0;
    if (result.exitCode == 0) {
      const std::string written = board.read("WHO.RIP");
      const std::string date = dateWrittenBy(result, written);
      EXPECT_EQ(folderOf(board), (Folder{{"Activity.001", log},
                                         {"WHO.BBS", onDate(clean.at("WHO.BBS"), date)},
                                         {"WHO.RIP", onDate(clean.at("WHO.RIP"), date)}}));
    } else if (!loaderFails(result)) {
      ++errors;
      EXPECT_EQ(result.exitCode, 255) << result.err;
      const int error = result.out.find("Out of memory") != std::string::npos ? 7 : 14;
      expectReport(result.out, error);
      EXPECT_NE(result.err.find("memory"), std::string::npos) << result.err;
      EXPECT_EQ(folderOf(board), before);
    }
    if (::testing::Test::HasFailure()) return;
  }
  EXPECT_GT(errors, 0) << "no limit met the program short of memory";
}

// A tmpfs of a few KiB mounted on a scratch folder while it lives (root only).
class TinyDisk {
 public:
  TinyDisk(const fs::path& where, const char* options) : where_(where) {
    mounted_ = ::geteuid() == 0 && ::mount("tmpfs", where.c_str(), "tmpfs", 0, options) == 0;
  }
  ~TinyDisk() {
    if (mounted_) ::umount2(where_.c_str(), MNT_DETACH);
  }
  bool mounted() const { return mounted_; }
  bool makeReadOnly() {
    return ::mount("tmpfs", where_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
  }
  size_t freeBytes() const {
    struct statvfs status {};
    ::statvfs(where_.c_str(), &status);
    return status.f_bavail * status.f_frsize;
  }

 private:
  fs::path where_;
  bool mounted_ = false;
};

class FaultMatrixWithTheDouble : public ::testing::Test {
 protected:
  InProcessRun run(FileSystem& on) { return runInProcess(on, "HARBOR LIGHT DEPOT"); }
  InProcessRun run() { return run(files); }
  // The bulletin of a run without faults, from the double.
  std::string completeInMemory(const std::string& log) {
    MemoryFileSystem clean;
    clean.addFile("Activity.001", log);
    EXPECT_EQ(run(clean).exitCode, 0);
    writesOfACompleteRun = clean.callCount(FileCall::kWrite);
    return clean.contents("WHO.RIP").value_or("<no WHO.RIP>");
  }
  std::optional<std::string> bulletin() const { return files.contents("WHO.RIP"); }
  MemoryFileSystem files;
  int writesOfACompleteRun = 0;
};

TEST_F(FaultMatrixWithTheDouble, DiskFullWhileWriting) {
  const std::string log = eventLines(300);  // 3.9 KB of log, some 25 KB of bulletin
  for (bool oldBulletin : {false, true}) {
    SCOPED_TRACE(oldBulletin ? "with an old bulletin" : "without an old bulletin");
    ScratchBoard board;
    TinyDisk disk(board.path(), "size=16k");
    if (disk.mounted()) {
      SCOPED_TRACE("disk full made for real: a tmpfs of 16 KiB");
      RecordProperty("disk_full_made_by", "tmpfs of 16 KiB");
      board.write("Activity.001", log);
      if (oldBulletin) board.write("WHO.RIP", "old bulletin");
      const Folder before = folderOf(board);
      ProgramResult result = board.run({"HARBOR", "LIGHT", "DEPOT"});
      EXPECT_EQ(result.exitCode, 255);
      expectReport(result.out, 61);
      EXPECT_EQ(result.err, board.inFolder("voxmere: WHO.RIP: No space left on device; free some "
                                           "space on the disk of FOLDER, then run again\n"));
      EXPECT_EQ(folderOf(board), before);
    } else {
      SCOPED_TRACE("disk full made by the in-memory file system: cannot mount a tmpfs here");
      RecordProperty("disk_full_made_by", "in-memory file system double");
      files = MemoryFileSystem();
      files.addFile("Activity.001", log);
      if (oldBulletin) files.addFile("WHO.RIP", "old bulletin");
      const Folder before = folderOf(files);
      files.setFreeSpace(12288);
      InProcessRun outcome = run();
      EXPECT_EQ(outcome.exitCode, 255);
      expectReport(outcome.output, 61);
      EXPECT_EQ(outcome.notices, "voxmere: WHO.RIP: No space left on device\n");
      EXPECT_EQ(folderOf(files), before);
    }
  }
}

TEST(FaultMatrix, AWriteProtectedMediumIsError70) {
  ScratchBoard board;
  TinyDisk disk(board.path(), "size=64k");
  if (!disk.mounted())
    GTEST_SKIP() << "needs root to mount a tmpfs; the double covers kWriteProtected";
  board.write("Activity.001", callerLines(3));
  board.write("WHO.RIP", "old bulletin");
  ASSERT_TRUE(disk.makeReadOnly());
  const Folder before = folderOf(board);
  ProgramResult result = board.run({"HARBOR", "LIGHT", "DEPOT"});
  EXPECT_EQ(result.exitCode, 255);
  expectReport(result.out, 70);
  EXPECT_EQ(result.err, board.inFolder("voxmere: WHO.RIP: Read-only file system; mount the disk of "
                                       "FOLDER writable, then run again\n"));
  EXPECT_EQ(folderOf(board), before);
}

// Waits until the file has `bytes` bytes or the process has ended.
void waitForGrowth(pid_t child, const fs::path& file, uintmax_t bytes) {
  for (;;) {
    siginfo_t info{};
    if (::waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
        info.si_pid == child) {
      return;
    }
    std::error_code ignored;
    if (fs::file_size(file, ignored) >= bytes && !ignored) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

TEST(FaultMatrix, ASignalInMidRunLeavesTheFolderAsItWas) {
  for (int signalNumber : {SIGTERM, SIGINT}) {
    for (bool oldBulletin : {false, true}) {
      SCOPED_TRACE(std::string(strsignal(signalNumber)) + (oldBulletin ? ", old bulletin" : ""));
      // A log big enough that the run is still going when the signal comes;
      // a run that finished first is tried again on a bigger one.
      for (int lines = 100000;; lines *= 4) {
        ASSERT_LE(lines, 6400000) << "every run ended before the signal";
        ScratchBoard board;
        board.write("Activity.001", callerLines(lines));
        if (oldBulletin) board.write("WHO.RIP", "old bulletin");
        const Folder before = folderOf(board);
        RunOptions options;
        options.whileRunning = [&](pid_t child) {
          waitForGrowth(child, board.path() / "WHO.TMP", 64 * 1024);
          ::kill(child, signalNumber);
        };
        ProgramResult result = board.run({"HARBOR", "LIGHT", "DEPOT"}, options);
        if (result.exitCode == 0) continue;
        EXPECT_EQ(result.signal, 0) << "the program ends itself, removing what it wrote";
        EXPECT_EQ(result.exitCode, 128 + signalNumber);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(folderOf(board), before);
        break;
      }
    }
  }
}

TEST(FaultMatrix, AKilledRunLeavesTheOldBulletinAndTheNextRunCleansUp) {
  for (int lines = 100000;; lines *= 4) {
    ASSERT_LE(lines, 6400000) << "every run ended before the kill";
    ScratchBoard board;
    const std::string log = callerLines(lines);
    board.write("Activity.001", log);
    board.write("WHO.RIP", "old bulletin");
    RunOptions options;
    options.whileRunning = [&](pid_t child) {
      waitForGrowth(child, board.path() / "WHO.TMP", 64 * 1024);
      ::kill(child, SIGKILL);
    };
    ProgramResult killed = board.run({"HARBOR", "LIGHT", "DEPOT"}, options);
    if (killed.exitCode == 0) continue;
    EXPECT_EQ(killed.signal, SIGKILL);
    EXPECT_EQ(board.read("WHO.RIP"), "old bulletin");
    board.write("Activity.001", callerLines(30));
    ProgramResult next = board.run({"HARBOR", "LIGHT", "DEPOT"});
    EXPECT_EQ(next.exitCode, 0);
    EXPECT_EQ(board.names(), (std::vector<std::string>{"Activity.001", "WHO.RIP"}))
        << "the killed run's WHO.TMP is gone";
    const std::string written = board.read("WHO.RIP");
    EXPECT_EQ(written, onDate(completeBulletin(callerLines(30)), dateWrittenBy(next, written)));
    break;
  }
}

// ---------------------------------------------------------------------------
// A listing of the board folder that fails part-way, in the real file
// system: the opening, the read after each entry, the status of each entry,
// in each listing a run makes. Before the rename it stops the run with the
// folder as it was; in the clean-up after it, the new files stand and the
// line says what was not looked for.

TEST(FaultMatrix, AListingThatFailsPartWayIsAFailure) {
  struct Setup {
    const char* what;
    std::vector<std::string> arguments;
    std::function<void(const ScratchBoard&)> make;
    int listings;         // in a run without the fault
    int cleanUp;          // the listing after the rename; 0 for none
    const char* oldCopy;  // what the clean-up would remove, or ""
  } setups[] = {
      {"a read-only copy",
       {"HARBOR"},
       [](const ScratchBoard& board) {
         board.write("who.rip", "older bulletin");
         ::chmod((board.path() / "who.rip").c_str(), 0444);
       },
       3,
       0,
       ""},
      {"a folder in the way",
       {"--bbs", "HARBOR"},
       [](const ScratchBoard& board) { fs::create_directory(board.path() / "WHO.BBS"); },
       4,
       0,
       ""},
      {"older copies",
       {"HARBOR"},
       [](const ScratchBoard& board) {
         board.write("who.rip", "older bulletin");
         fs::create_directory(board.path() / "Who.Rip");
       },
       4,
       4,
       "who.rip"},
  };
  const fs::path previous = fs::current_path();
  const ScriptedInterrupts noSignal;
  using Call = FailingFolderCalls::Call;
  for (const Setup& setup : setups) {
    SCOPED_TRACE(setup.what);
    // Each run in a board of its own, as the setup makes it, as the
    // current folder.
    auto runWith = [&](FailingFolderCalls& calls, Folder& before, Folder& after,
                       std::string& folder) {
      ScratchBoard board;
      board.write("Activity.001", callerLines(3));
      board.write("WHO.RIP", "old bulletin");
      setup.make(board);
      before = folderOf(board);
      fs::current_path(board.path());
      folder = fs::current_path().string();
      PosixFileSystem files(noSignal, calls);
      InProcessRun outcome = runInProcess(files, setup.arguments);
      fs::current_path(previous);
      after = folderOf(board);
      return outcome;
    };
    FailingFolderCalls clean;
    Folder before, cleanAfter;
    std::string folder;
    const InProcessRun cleanRun = runWith(clean, before, cleanAfter, folder);
    EXPECT_EQ(clean.listings(), setup.listings);
    EXPECT_EQ(cleanRun.exitCode, setup.cleanUp != 0 ? 0 : 255) << cleanRun.notices;
    std::vector<FailingFolderCalls::Plan> plans;
    for (int listing = 1; listing <= setup.listings; ++listing) {
      plans.push_back({.call = Call::kOpen, .listing = listing, .error = EACCES});
      for (int read = 0; read <= static_cast<int>(before.size()) + 2; ++read) {
        plans.push_back({.call = Call::kRead, .listing = listing, .entriesRead = read});
      }
      for (const auto& [name, bytes] : before) {
        plans.push_back({.call = Call::kStatus, .listing = listing, .entry = name});
      }
    }
    for (const FailingFolderCalls::Plan& plan : plans) {
      SCOPED_TRACE(plan.what());
      FailingFolderCalls calls(plan);
      Folder after;
      const InProcessRun outcome = runWith(calls, before, after, folder);
      const std::string failed = errorLine(folder, plan.error, folder, " while listing the folder");
      if (!calls.failed()) {
        EXPECT_EQ(outcome.exitCode, cleanRun.exitCode);
        EXPECT_EQ(outcome.notices, cleanRun.notices);
        EXPECT_EQ(after, cleanAfter);
      } else if (plan.listing != setup.cleanUp) {
        EXPECT_EQ(outcome.exitCode, 255);
        expectReport(outcome.output, plan.error == EACCES ? 70 : 57);
        EXPECT_EQ(outcome.notices, failed);
        EXPECT_EQ(after, before);
      } else {
        EXPECT_EQ(outcome.exitCode, 0);
        EXPECT_EQ(outcome.output, "");
        EXPECT_EQ(outcome.notices, "voxmere: " + folder + ": " + std::strerror(plan.error) +
                                       " while listing the folder; older copies of WHO.RIP in "
                                       "other letter cases may be left: remove any by hand\n");
        Folder expected = cleanAfter;
        expected[setup.oldCopy] = before.at(setup.oldCopy);
        EXPECT_EQ(after, expected) << "the new files, and the old copy left";
      }
      if (::testing::Test::HasFailure()) return;
    }
  }
}

// ---------------------------------------------------------------------------
// Every failure kind of the file seam at every call a run makes.

// The reason line of a listing of the double's folder that failed.
std::string listingFailed(FileFailure failure) {
  return errorLine(kMemoryFolderPath, systemErrorOf(failure), kRunFolder,
                   " while listing the folder");
}

// Before the new bulletin takes the old one's place, every failure is a
// numbered error, and the folder is left exactly as it was found.
TEST_F(FaultMatrixWithTheDouble, EveryFailureOfEveryFileCallBeforeTheRename) {
  const std::string log = callerLines(kFiveBlocksOfLines);
  completeInMemory(log);
  const int writes = writesOfACompleteRun;
  ASSERT_GE(writes, 4);
  enum Kind { kGeneral, kInputOpen, kCreate, kFlush, kListing };
  struct Site {
    const char* call;
    FileCall kind;
    int occurrence;
    Kind errors;
    const char* file;  // named on standard error, but for a listing
  } sites[] = {
      {"looking up the log to open it", FileCall::kFindFile, 2, kListing, "Activity.001"},
      {"opening the log", FileCall::kOpenForReading, 1, kInputOpen, "Activity.001"},
      {"looking for bulletins of any letter case", FileCall::kFindEntries, 1, kListing, ""},
      {"creating the new bulletin", FileCall::kCreateNew, 1, kCreate, "WHO.RIP"},
      {"the first read of the log", FileCall::kRead, 1, kGeneral, "Activity.001"},
      {"a read in mid-log", FileCall::kRead, 4, kGeneral, "Activity.001"},
      {"the read at the log's end", FileCall::kRead, 6, kGeneral, "Activity.001"},
      {"the first write", FileCall::kWrite, 1, kGeneral, "WHO.RIP"},
      {"the third write", FileCall::kWrite, 3, kGeneral, "WHO.RIP"},
      {"the last write, at close", FileCall::kWrite, writes, kGeneral, "WHO.RIP"},
      {"flushing the new bulletin to disk", FileCall::kFlushToDisk, 1, kFlush, "WHO.RIP"},
      {"renaming it over the old one", FileCall::kRename, 1, kGeneral, "WHO.RIP"},
  };
  for (const Site& site : sites) {
    for (const ErrorsOf& errors : kErrors) {
      for (bool oldBulletin : {false, true}) {
        SCOPED_TRACE(std::string(site.call) + ": " + std::string(fileFailureName(errors.failure)) +
                     (oldBulletin ? ", old bulletin" : ""));
        files = MemoryFileSystem();
        files.addFile("Activity.001", log);
        if (oldBulletin) files.addFile("WHO.RIP", "old bulletin");
        const Folder before = folderOf(files);
        files.failCall(site.kind, errors.failure, site.occurrence);
        InProcessRun outcome = run();
        // A log not found by its lookup is one that went away.
        const bool logGone =
            site.kind == FileCall::kFindFile && errors.failure == FileFailure::kNotFound;
        const bool listing = site.errors == kListing && !logGone;
        int error = logGone                     ? 53
                    : listing                   ? errors.listing
                    : site.errors == kGeneral   ? errors.general
                    : site.errors == kInputOpen ? errors.inputOpen
                    : site.errors == kCreate    ? errors.create
                                                : 57;
        EXPECT_EQ(outcome.exitCode, 255);
        EXPECT_EQ(outcome.error(), error);
        expectReport(outcome.output, error);
        EXPECT_EQ(outcome.notices, listing ? listingFailed(errors.failure)
                                           : errorLine(site.file, systemErrorOf(errors.failure)));
        EXPECT_EQ(folderOf(files), before) << "name for name, byte for byte";
        EXPECT_EQ(files.openHandles(), 0) << "every file is closed";
        EXPECT_FALSE(files.folderLocked());
      }
    }
  }
}

// After it, the new bulletin stands: what fails is told, and the run succeeds.
TEST_F(FaultMatrixWithTheDouble, FailuresAfterTheRenameAreToldAndTheRunSucceeds) {
  const std::string log = callerLines(3);
  const std::string complete = completeInMemory(log);
  struct Site {
    const char* call;
    FileCall kind;
    int occurrence;
    const char* named;  // the file or folder the line names
    const char* after;  // the words after the reason
  } sites[] = {
      {"flushing the folder", FileCall::kFlushFolder, 1, kMemoryFolderPath,
       " while flushing the folder to disk; run sync"},
      {"looking for older copies", FileCall::kFindEntries, 2, kMemoryFolderPath,
       " while listing the folder; older copies of WHO.RIP in other letter cases may be left: "
       "remove any by hand"},
      {"removing an older copy", FileCall::kRemoveEntry, 2, "who.rip", "; remove it by hand"},
  };
  for (const Site& site : sites) {
    for (const ErrorsOf& errors : kErrors) {
      SCOPED_TRACE(std::string(site.call) + ": " + std::string(fileFailureName(errors.failure)));
      files = MemoryFileSystem();
      files.addFile("Activity.001", log);
      files.addFile("who.rip", "old bulletin");
      files.failCall(site.kind, errors.failure, site.occurrence);
      InProcessRun outcome = run();
      EXPECT_EQ(outcome.exitCode, 0);
      EXPECT_EQ(outcome.output, "");
      EXPECT_EQ(outcome.notices, "voxmere: " + std::string(site.named) + ": " +
                                     std::strerror(systemErrorOf(errors.failure)) + site.after +
                                     "\n");
      EXPECT_EQ(bulletin(), complete);
      EXPECT_EQ(files.contents("WHO.TMP"), std::nullopt);
      EXPECT_EQ(files.contents("who.rip").has_value(), site.kind != FileCall::kFlushFolder)
          << "an older copy goes only where it was found and could be removed";
    }
  }
}

// The double's run with a signal after the site's call, in a process of its
// own (exitCodeWithTheSignalAt).
void expectTheSignalAt(const SignalSite& site,
                       const std::function<SignalledRun(SignalAfterCall&)>& steps) {
  EXPECT_EQ(exitCodeWithTheSignalAt(site, steps), site.beforeTheRename ? 128 + SIGTERM : 0)
      << site.step;
}

// The rename is the point of no return for a signal too: one that comes
// before it (even while the new bulletin goes to the disk) ends the run with
// the folder as it was; one that comes after it is held, and the run ends
// normally with the new bulletin in place.
TEST_F(FaultMatrixWithTheDouble, ASignalAtEachStepOfTheReplacement) {
  const std::string log = callerLines(kFiveBlocksOfLines);
  const std::string complete = completeInMemory(log);
  const int writes = writesOfACompleteRun;
  const SignalSite sites[] = {
      {"a write in mid-log", FileCall::kWrite, 2, true},
      {"the last write", FileCall::kWrite, writes, true},
      {"flushing the new bulletin to disk", FileCall::kFlushToDisk, 1, true},
      {"the rename", FileCall::kRename, 1, false},
      {"flushing the folder", FileCall::kFlushFolder, 1, false},
      {"removing an older copy", FileCall::kRemoveEntry, 2, false},
  };
  for (const SignalSite& site : sites) {
    expectTheSignalAt(site, [&](SignalAfterCall& signalled) {
      signalled.addFile("Activity.001", log);
      signalled.addFile("who.rip", "old bulletin");
      const Folder before = folderOf(signalled);
      InProcessRun outcome = run(signalled);
      Folder expected = before;
      if (!site.beforeTheRename) expected = {{"Activity.001", log}, {"WHO.RIP", complete}};
      return SignalledRun{
          folderOf(signalled) == expected && outcome.output.empty() && outcome.notices.empty(),
          outcome.exitCode};
    });
  }
}

// A temporary file that cannot be removed once a failure or a signal ended
// the run stays, and is named with its reason after what ended the run.
TEST_F(FaultMatrixWithTheDouble, ATemporaryFileThatCannotBeRemovedAtTheEndIsNamed) {
  const std::string log = callerLines(kFiveBlocksOfLines);
  const FileError refused{FileFailure::kAccessRefused, EPERM};
  const std::string left = "voxmere: WHO.TMP: Operation not permitted; remove it by hand\n";
  files.addFile("Activity.001", log);
  files.addFile("WHO.RIP", "old bulletin");
  files.failCall(FileCall::kFlushToDisk, FileFailure::kDeviceFailure);
  files.failCall(FileCall::kRemoveEntry, refused, 2);  // after the stale file's
  InProcessRun outcome = run();
  EXPECT_EQ(outcome.exitCode, 255);
  expectReport(outcome.output, 57);
  EXPECT_EQ(outcome.notices, errorLine("WHO.RIP", EIO) + left);
  EXPECT_EQ(files.names(), (std::vector<std::string>{"Activity.001", "WHO.RIP", "WHO.TMP"}));
  EXPECT_EQ(files.contents("WHO.RIP"), "old bulletin");

  expectTheSignalAt(
      {"a write in mid-log", FileCall::kWrite, 2, true}, [&](SignalAfterCall& signalled) {
        signalled.addFile("Activity.001", log);
        signalled.failCall(FileCall::kRemoveEntry, refused, 2);
        InProcessRun stopped = run(signalled);
        return SignalledRun{stopped.notices == left && signalled.contents("WHO.TMP").has_value(),
                            stopped.exitCode};
      });
}

TEST_F(FaultMatrixWithTheDouble, AShortWriteIsDiskFullAndLeavesTheFolderAsItWas) {
  const std::string log = callerLines(kFiveBlocksOfLines);
  const std::string complete = completeInMemory(log);
  for (size_t room : {size_t{0}, size_t{300}, kChannelBufferSize, kChannelBufferSize + 1000,
                      complete.size() - 1}) {
    SCOPED_TRACE(room);
    files = MemoryFileSystem();
    files.addFile("Activity.001", log);
    files.addFile("WHO.RIP", "old bulletin");
    const Folder before = folderOf(files);
    files.setFreeSpace(room);
    InProcessRun outcome = run();
    EXPECT_EQ(outcome.exitCode, 255);
    expectReport(outcome.output, 61);
    EXPECT_EQ(folderOf(files), before);
    EXPECT_EQ(files.openHandles(), 0);
  }
}

// The probe and the removal of a stale WHO.TMP stop the run for any failure
// but "not found", the folder as it was; the lock's failure is a run
// without the lock.
TEST_F(FaultMatrixWithTheDouble, TheProbeTheStaleFileAndTheLock) {
  const std::string log = callerLines(3);
  const std::string complete = completeInMemory(log);
  for (const ErrorsOf& errors : kErrors) {
    SCOPED_TRACE(fileFailureName(errors.failure));
    const bool notFound = errors.failure == FileFailure::kNotFound;
    files = MemoryFileSystem();
    files.addFile("Activity.001", log);
    files.addFile("WHO.RIP", "old bulletin\r\n");
    Folder before = folderOf(files);
    files.failCall(FileCall::kFindFile, errors.failure, 1);
    InProcessRun probe = run();
    EXPECT_EQ(probe.exitCode, notFound ? 1 : 255);
    if (notFound) {
      EXPECT_EQ(probe.output, "");
      EXPECT_EQ(probe.notices, "voxmere: No Activity File Found. (no ACTIVITY.001 in /srv/bbs)\n");
    } else {
      expectReport(probe.output, errors.listing);
      EXPECT_EQ(probe.notices, listingFailed(errors.failure))
          << "a folder that cannot be read is not a log that is missing";
    }
    EXPECT_EQ(folderOf(files), before);

    files = MemoryFileSystem();
    files.addFile("Activity.001", log);
    files.addFile("WHO.RIP", "old bulletin\r\n");
    files.addFile("WHO.TMP", "left by a killed run");
    before = folderOf(files);
    files.failCall(FileCall::kRemoveEntry, errors.failure, 1);
    InProcessRun removal = run();
    if (notFound) {
      EXPECT_EQ(removal.exitCode, 255) << "WHO.TMP, still there, is in the way";
      EXPECT_EQ(removal.notices, errorLine("WHO.TMP", EEXIST));
    } else {
      EXPECT_EQ(removal.exitCode, 255);
      expectReport(removal.output, errors.general);
      EXPECT_EQ(removal.notices,
                "voxmere: WHO.TMP: " + std::string(std::strerror(systemErrorOf(errors.failure))) +
                    "; remove it by hand\n");
    }
    EXPECT_EQ(folderOf(files), before);

    files = MemoryFileSystem();
    files.addFile("Activity.001", log);
    files.failCall(FileCall::kLockFolder, errors.failure, 1);
    InProcessRun unlocked = run();
    EXPECT_EQ(unlocked.exitCode, 0);
    EXPECT_EQ(unlocked.notices,
              "voxmere: /srv/bbs cannot be locked; going on without waiting for other runs (keep "
              "runs there from overlapping)\n");
    EXPECT_EQ(bulletin(), complete);
  }
}

// The double, whose `occurrence`-th call of one kind finds no memory.
class OutOfMemoryAtCall : public MemoryFileSystem {
 public:
  OutOfMemoryAtCall(FileCall call, int occurrence) : call_(call), occurrence_(occurrence) {}
  FileResult<std::string> findFile(const std::string& name) override {
    due(FileCall::kFindFile);
    return MemoryFileSystem::findFile(name);
  }
  FileResult<std::vector<DirectoryEntry>> findEntries(const std::string& name) override {
    due(FileCall::kFindEntries);
    return MemoryFileSystem::findEntries(name);
  }
  FileResult<size_t> read(FileHandle handle, char* buffer, size_t size) override {
    due(FileCall::kRead);
    return MemoryFileSystem::read(handle, buffer, size);
  }
  FileResult<size_t> write(FileHandle handle, const char* data, size_t size) override {
    due(FileCall::kWrite);
    return MemoryFileSystem::write(handle, data, size);
  }
  FileError flushFolder() override {
    due(FileCall::kFlushFolder);
    return MemoryFileSystem::flushFolder();
  }

 private:
  void due(FileCall call) {
    if (call == call_ && ++seen_ == occurrence_) throw std::bad_alloc();
  }
  FileCall call_;
  int occurrence_;
  int seen_ = 0;
};

// Memory that runs out before the rename is error 7, the folder as it was;
// after it, the new bulletin stands, the line says what may be left, and the
// run succeeds.
TEST_F(FaultMatrixWithTheDouble, RunningOutOfMemoryAtEachStep) {
  const std::string log = callerLines(kFiveBlocksOfLines);
  const std::string complete = completeInMemory(log);
  struct Site {
    const char* step;
    FileCall call;
    int occurrence;
    const char* named;  // before the rename; nullptr after it
  } sites[] = {
      {"the probe", FileCall::kFindFile, 1, "starting up"},
      {"a read in mid-log", FileCall::kRead, 3, "writing the bulletin"},
      {"a write", FileCall::kWrite, 2, "writing the bulletin"},
      {"flushing the folder", FileCall::kFlushFolder, 1, nullptr},
      {"looking for older copies", FileCall::kFindEntries, 2, nullptr},
  };
  for (const Site& site : sites) {
    SCOPED_TRACE(site.step);
    OutOfMemoryAtCall starved(site.call, site.occurrence);
    starved.addFile("Activity.001", log);
    starved.addFile("who.rip", "old bulletin");
    const Folder before = folderOf(starved);
    InProcessRun outcome = run(starved);
    if (site.named != nullptr) {
      EXPECT_EQ(outcome.exitCode, 255);
      expectReport(outcome.output, 7);
      EXPECT_EQ(outcome.notices, errorLine(site.named, ENOMEM));
      EXPECT_EQ(folderOf(starved), before);
    } else {
      EXPECT_EQ(outcome.exitCode, 0);
      EXPECT_EQ(outcome.output, "");
      EXPECT_EQ(outcome.notices, "voxmere: WHO.RIP: " + std::string(std::strerror(ENOMEM)) +
                                     " after it took its place; older copies in other letter "
                                     "cases may be left: remove any by hand\n");
      EXPECT_EQ(
          folderOf(starved),
          (Folder{{"Activity.001", log}, {"WHO.RIP", complete}, {"who.rip", "old bulletin"}}));
    }
    EXPECT_EQ(starved.openHandles(), 0);
    EXPECT_FALSE(starved.folderLocked());
  }
}

// The double whose first lock call a SIGTERM cuts short.
class LockCutShortBySigterm : public MemoryFileSystem {
 public:
  FolderLock lockFolder(bool wait) override {
    if (++calls_ > 1) return MemoryFileSystem::lockFolder(wait);
    ::raise(SIGTERM);
    return FolderLock::kInterrupted;
  }

 private:
  int calls_ = 0;
};

// A lock call that a signal cut short asks whether the signal ends the run:
// if not, it is made again and the run holds the lock (and so removes a
// stale WHO.TMP); if so, the run ends with the folder as it was.
TEST_F(FaultMatrixWithTheDouble, ALockCallThatASignalCutShortIsMadeAgain) {
  const std::string log = callerLines(3);
  const std::string complete = completeInMemory(log);
  files.addFile("Activity.001", log);
  files.addFile("WHO.TMP", "left by a killed run");
  files.failCall(FileCall::kLockFolder, FileError{FileFailure::kDeviceFailure, EINTR});
  InProcessRun outcome = run();
  EXPECT_EQ(outcome.exitCode, 0);
  EXPECT_EQ(outcome.notices, "");
  EXPECT_EQ(files.callCount(FileCall::kLockFolder), 2);
  EXPECT_EQ(folderOf(files), (Folder{{"Activity.001", log}, {"WHO.RIP", complete}}));

  auto runAndExit = [&] {
    installInterruptHandlers();
    LockCutShortBySigterm signalled;
    signalled.addFile("Activity.001", log);
    const Folder before = folderOf(signalled);
    InProcessRun stopped = run(signalled);
    if (folderOf(signalled) != before || !stopped.notices.empty()) std::_Exit(99);
    std::_Exit(stopped.exitCode);
  };
  EXPECT_EXIT(runAndExit(), testing::ExitedWithCode(128 + SIGTERM), "");
}

// The log is there for the start-up check and gone when it is opened.
class VanishingLog : public MemoryFileSystem {
 public:
  FileResult<std::string> findFile(const std::string& name) override {
    FileResult<std::string> found = MemoryFileSystem::findFile(name);
    if (found.ok() && found.value == "Activity.001" && !probed_) {
      probed_ = true;
      removeEntry("Activity.001");
    }
    return found;
  }

 private:
  bool probed_ = false;
};

TEST_F(FaultMatrixWithTheDouble, ALogThatVanishesAfterTheCheckIsError53) {
  VanishingLog vanishing;
  vanishing.addFile("Activity.001", callerLines(3));
  vanishing.addFile("WHO.RIP", "old bulletin");
  InProcessRun outcome = run(vanishing);
  EXPECT_EQ(outcome.exitCode, 255);
  expectReport(outcome.output, 53);
  EXPECT_EQ(outcome.notices, "voxmere: Activity.001: No such file or directory\n");
  EXPECT_EQ(vanishing.contents("WHO.RIP"), "old bulletin") << "the old bulletin stays";
}

// ---------------------------------------------------------------------------
// The whole program with --bbs over the double: the two writers, the
// report, the reason line and the exit code of each failure, with the old
// files above.

InProcessRun runWithBbs(FileSystem& on) {
  return runInProcess(on, std::vector<std::string>{"--bbs", "HARBOR LIGHT DEPOT"});
}

// The in-memory file system failing the `occurrence`-th call of one kind
// that concerns the file `name`: looked up, created, written, flushed, or
// renamed onto. With `occurrence` 0 it only counts.
class FailingForFile : public MemoryFileSystem {
 public:
  FailingForFile(FileCall call, std::string name, int occurrence, FileFailure failure)
      : call_(call), name_(std::move(name)), occurrence_(occurrence), failure_(failure) {}

  FileResult<std::vector<DirectoryEntry>> findEntries(const std::string& name) override {
    if (due(FileCall::kFindEntries, name)) return {{}, error()};
    return MemoryFileSystem::findEntries(name);
  }
  FileResult<FileHandle> createNew(const std::string& name) override {
    if (due(FileCall::kCreateNew, name)) return {0, error()};
    FileResult<FileHandle> created = MemoryFileSystem::createNew(name);
    if (created.ok()) created_[created.value] = name;
    return created;
  }
  FileResult<size_t> write(FileHandle handle, const char* data, size_t size) override {
    if (due(FileCall::kWrite, created_[handle])) return {0, error()};
    return MemoryFileSystem::write(handle, data, size);
  }
  FileError flushToDisk(FileHandle handle) override {
    if (due(FileCall::kFlushToDisk, created_[handle])) return error();
    return MemoryFileSystem::flushToDisk(handle);
  }
  FileError rename(const std::string& from, const std::string& to) override {
    if (due(FileCall::kRename, to)) return error();
    return MemoryFileSystem::rename(from, to);
  }
  int seen() const { return seen_; }

 private:
  bool due(FileCall call, const std::string& name) {
    return call == call_ && name == name_ && ++seen_ == occurrence_;
  }
  FileError error() const { return {failure_, systemErrorOf(failure_)}; }

  FileCall call_;
  std::string name_;
  int occurrence_;
  FileFailure failure_;
  int seen_ = 0;
  std::map<FileHandle, std::string> created_;
};

// What the two files of a run without faults hold.
struct TwoFiles {
  std::string rip;
  std::string bbs;
  int bbsWrites = 0;  // writes of WHO.TMB
};

TwoFiles completeTwoFiles(const std::string& log) {
  FailingForFile clean(FileCall::kWrite, "WHO.TMB", 0, FileFailure::kNone);
  clean.addFile("Activity.001", log);
  EXPECT_EQ(runWithBbs(clean).exitCode, 0);
  return {clean.contents("WHO.RIP").value_or("<no WHO.RIP>"),
          clean.contents("WHO.BBS").value_or("<no WHO.BBS>"), clean.seen()};
}

// Before WHO.RIP's rename every failure of either file is a numbered error
// that names the file it concerns, and the folder is as it was.
TEST(FaultMatrixWithBbs, EveryFailureBeforeTheFirstRenameLeavesTheFolderAsItWas) {
  // Enough rows for three buffers of WHO.TMB.
  const std::string log = callerLines(static_cast<int>(3 * kChannelBufferSize / 80));
  const TwoFiles complete = completeTwoFiles(log);
  ASSERT_GE(complete.bbsWrites, 3);
  enum Kind { kGeneral, kCreate, kFlush, kListing };
  struct Site {
    const char* call;
    FileCall kind;
    const char* name;  // of the call
    int occurrence;
    Kind errors;
    const char* file;  // named on standard error, but for a listing
  } sites[] = {
      {"looking for old copies of WHO.RIP", FileCall::kFindEntries, "WHO.RIP", 1, kListing, ""},
      {"looking for old copies of WHO.BBS", FileCall::kFindEntries, "WHO.BBS", 1, kListing, ""},
      {"creating WHO.TMP", FileCall::kCreateNew, "WHO.TMP", 1, kCreate, "WHO.RIP"},
      {"creating WHO.TMB", FileCall::kCreateNew, "WHO.TMB", 1, kCreate, "WHO.BBS"},
      {"a write of WHO.TMP", FileCall::kWrite, "WHO.TMP", 2, kGeneral, "WHO.RIP"},
      {"the first write of WHO.TMB", FileCall::kWrite, "WHO.TMB", 1, kGeneral, "WHO.BBS"},
      {"the last write of WHO.TMB", FileCall::kWrite, "WHO.TMB", complete.bbsWrites, kGeneral,
       "WHO.BBS"},
      {"flushing WHO.TMP to disk", FileCall::kFlushToDisk, "WHO.TMP", 1, kFlush, "WHO.RIP"},
      {"flushing WHO.TMB to disk", FileCall::kFlushToDisk, "WHO.TMB", 1, kFlush, "WHO.BBS"},
      {"renaming WHO.TMP over WHO.RIP", FileCall::kRename, "WHO.RIP", 1, kGeneral, "WHO.RIP"},
  };
  for (const Site& site : sites) {
    for (const ErrorsOf& errors : kErrors) {
      for (const OldFiles& old : kOldFiles) {
        SCOPED_TRACE(std::string(site.call) + ": " + std::string(fileFailureName(errors.failure)) +
                     ", " + old.what);
        FailingForFile files(site.kind, site.name, site.occurrence, errors.failure);
        files.addFile("Activity.001", log);
        for (const auto& [name, bytes] : old.files) files.addFile(name, bytes);
        const Folder before = folderOf(files);
        InProcessRun outcome = runWithBbs(files);
        const int error = site.errors == kGeneral   ? errors.general
                          : site.errors == kCreate  ? errors.create
                          : site.errors == kListing ? errors.listing
                                                    : 57;
        EXPECT_EQ(outcome.exitCode, 255);
        expectReport(outcome.output, error);
        EXPECT_EQ(outcome.notices, site.errors == kListing
                                       ? listingFailed(errors.failure)
                                       : errorLine(site.file, systemErrorOf(errors.failure)));
        EXPECT_EQ(folderOf(files), before) << "name for name, byte for byte";
        EXPECT_EQ(files.openHandles(), 0);
        EXPECT_FALSE(files.folderLocked());
        if (::testing::Test::HasFailure()) return;
      }
    }
  }
}

// After WHO.RIP's rename the run goes through: a failed rename of WHO.BBS
// leaves the new WHO.RIP and the old WHO.BBS, each whole, says why, and the
// run succeeds, as after any failure past the point of no return.
TEST(FaultMatrixWithBbs, AFailedSecondRenameLeavesTheNewWhoRipAndTheOldWhoBbs) {
  const std::string log = callerLines(40);
  const TwoFiles complete = completeTwoFiles(log);
  for (const ErrorsOf& errors : kErrors) {
    for (const char* oldName : {"WHO.BBS", "who.bbs"}) {
      SCOPED_TRACE(std::string(fileFailureName(errors.failure)) + "; old " + oldName);
      FailingForFile files(FileCall::kRename, "WHO.BBS", 1, errors.failure);
      files.addFile("Activity.001", log);
      files.addFile("WHO.RIP", "old bulletin");
      files.addFile(oldName, "old WHO.BBS");
      InProcessRun outcome = runWithBbs(files);
      EXPECT_EQ(outcome.exitCode, 0);
      EXPECT_EQ(outcome.output, "");
      EXPECT_EQ(outcome.notices,
                errorLine("WHO.BBS", systemErrorOf(errors.failure), kRunFolder, "; not replaced"));
      EXPECT_EQ(
          folderOf(files),
          (Folder{{"Activity.001", log}, {"WHO.RIP", complete.rip}, {oldName, "old WHO.BBS"}}));
      EXPECT_EQ(files.openHandles(), 0);
    }
  }
}

// A signal up to WHO.RIP's rename ends the run with the folder as it was;
// one between the two renames, or after them, waits: both new files stand.
TEST(FaultMatrixWithBbs, ASignalBetweenTheRenamesWaitsForBoth) {
  const std::string log = callerLines(40);
  const TwoFiles complete = completeTwoFiles(log);
  const SignalSite sites[] = {
      {"flushing WHO.TMP to disk", FileCall::kFlushToDisk, 1, true},
      {"flushing WHO.TMB to disk", FileCall::kFlushToDisk, 2, true},
      {"WHO.RIP's rename", FileCall::kRename, 1, false},
      {"WHO.BBS's rename", FileCall::kRename, 2, false},
      {"flushing the folder", FileCall::kFlushFolder, 1, false},
  };
  for (const SignalSite& site : sites) {
    expectTheSignalAt(site, [&](SignalAfterCall& signalled) {
      signalled.addFile("Activity.001", log);
      signalled.addFile("WHO.RIP", "old bulletin");
      signalled.addFile("who.bbs", "old WHO.BBS");
      const Folder before = folderOf(signalled);
      InProcessRun outcome = runWithBbs(signalled);
      const Folder expected =
          site.beforeTheRename
              ? before
              : Folder{{"Activity.001", log}, {"WHO.RIP", complete.rip}, {"WHO.BBS", complete.bbs}};
      return SignalledRun{
          folderOf(signalled) == expected && outcome.output.empty() && outcome.notices.empty(),
          outcome.exitCode};
    });
  }
}

// On disk: a read-only old WHO.BBS stops the run before anything is
// written, and a disk that fills while the two files are written leaves the
// folder as it was.
TEST(FaultMatrixWithBbs, FaultsOnDisk) {
  {
    SCOPED_TRACE("a read-only old WHO.BBS");
    ScratchBoard board;
    board.write("Activity.001", callerLines(25));
    board.write("WHO.RIP", "old bulletin");
    board.write("WHO.BBS", "old WHO.BBS");
    ::chmod((board.path() / "WHO.BBS").c_str(), 0444);
    const Folder before = folderOf(board);
    ProgramResult result = board.run({"--bbs", "HARBOR", "LIGHT", "DEPOT"});
    EXPECT_EQ(result.exitCode, 255);
    expectReport(result.out, 75);
    EXPECT_EQ(result.err,
              "voxmere: WHO.BBS: read-only; make it writable (chmod u+w WHO.BBS) or remove it\n");
    EXPECT_EQ(folderOf(board), before);
  }
  for (bool oldFiles : {false, true}) {
    SCOPED_TRACE(oldFiles ? "disk full, with old files" : "disk full, without old files");
    ScratchBoard board;
    TinyDisk disk(board.path(), "size=32k");
    if (!disk.mounted()) {
      RecordProperty("two_files_disk_full", "skipped: needs root to mount a tmpfs");
      continue;
    }
    board.write("Activity.001", eventLines(300));  // some 25 KB for each file
    if (oldFiles) {
      board.write("WHO.RIP", "old bulletin");
      board.write("WHO.BBS", "old WHO.BBS");
    }
    const Folder before = folderOf(board);
    ProgramResult result = board.run({"--bbs", "HARBOR", "LIGHT", "DEPOT"});
    EXPECT_EQ(result.exitCode, 255);
    expectReport(result.out, 61);
    const std::string canonical = std::filesystem::canonical(board.path()).string();
    EXPECT_TRUE(result.err == errorLine("WHO.RIP", ENOSPC, canonical) ||
                result.err == errorLine("WHO.BBS", ENOSPC, canonical))
        << result.err;
    EXPECT_EQ(folderOf(board), before);
  }
}

}  // namespace
}  // namespace voxmere
