// What each fault leaves behind: the built program under real faults, and
// every failure of the file seam through the in-memory file system. Each
// case checks the report, the exit code and the bytes left in WHO.RIP.
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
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

#include "runtime/file_channels.h"
#include "runtime/interrupt.h"
#include "runtime/memory_file_system.h"
#include "runtime/run_error.h"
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
    EXPECT_EQ(folderOf(board), before);
  }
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
// Every failure kind of the file seam at every call a run makes.

struct ErrorsOf {
  FileFailure failure;
  int general;    // reading, writing, looking for entries, renaming
  int inputOpen;  // looking up or opening the log
  int create;     // creating the bulletin
};

constexpr ErrorsOf kErrors[] = {
    {FileFailure::kNotFound, 53, 53, 75},         {FileFailure::kDirectoryNotFound, 76, 76, 76},
    {FileFailure::kNoFreeHandle, 67, 67, 67},     {FileFailure::kDirectoryFull, 67, 53, 67},
    {FileFailure::kAccessRefused, 75, 75, 75},    {FileFailure::kSharingViolation, 70, 70, 70},
    {FileFailure::kWriteProtected, 70, 53, 70},   {FileFailure::kDriveNotReady, 71, 53, 71},
    {FileFailure::kUnreadableMedium, 72, 53, 72}, {FileFailure::kDeviceFailure, 57, 53, 57},
};

// Before the new bulletin takes the old one's place, every failure is a
// numbered error, and the folder is left exactly as it was found.
TEST_F(FaultMatrixWithTheDouble, EveryFailureOfEveryFileCallBeforeTheRename) {
  const std::string log = callerLines(kFiveBlocksOfLines);
  completeInMemory(log);
  const int writes = writesOfACompleteRun;
  ASSERT_GE(writes, 4);
  enum Kind { kGeneral, kInputOpen, kCreate, kFlush };
  struct Site {
    const char* call;
    FileCall kind;
    int occurrence;
    Kind errors;
    const char* file;  // named on standard error
  } sites[] = {
      {"looking up the log to open it", FileCall::kFindFile, 2, kInputOpen, "Activity.001"},
      {"opening the log", FileCall::kOpenForReading, 1, kInputOpen, "Activity.001"},
      {"looking for bulletins of any letter case", FileCall::kFindEntries, 1, kGeneral, "WHO.RIP"},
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
        int error = site.errors == kGeneral     ? errors.general
                    : site.errors == kInputOpen ? errors.inputOpen
                    : site.errors == kCreate    ? errors.create
                                                : 57;
        EXPECT_EQ(outcome.exitCode, 255);
        EXPECT_EQ(outcome.error(), error);
        expectReport(outcome.output, error);
        EXPECT_EQ(outcome.notices, errorLine(site.file, systemErrorOf(errors.failure)));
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
    const char* told;
  } sites[] = {
      {"flushing the folder", FileCall::kFlushFolder, 1, "flushing the board folder to disk"},
      {"looking for older copies", FileCall::kFindEntries, 2,
       "looking for older copies of WHO.RIP"},
      {"removing an older copy", FileCall::kRemoveEntry, 2, "who.rip"},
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
      std::string told = "voxmere: " + std::string(site.told) + ": " +
                         std::strerror(systemErrorOf(errors.failure));
      if (site.kind == FileCall::kRemoveEntry) told += "; not removed";
      EXPECT_EQ(outcome.notices, told + "\n");
      EXPECT_EQ(bulletin(), complete);
      EXPECT_EQ(files.contents("WHO.TMP"), std::nullopt);
    }
  }
}

// The in-memory file system with a SIGTERM that comes right after the
// `occurrence`-th call of one kind.
class SignalAfterCall : public MemoryFileSystem {
 public:
  SignalAfterCall(FileCall call, int occurrence) : call_(call), occurrence_(occurrence) {}
  FileResult<size_t> write(FileHandle handle, const char* data, size_t size) override {
    FileResult<size_t> result = MemoryFileSystem::write(handle, data, size);
    after(FileCall::kWrite);
    return result;
  }
  FileError flushToDisk(FileHandle handle) override {
    return after(FileCall::kFlushToDisk, MemoryFileSystem::flushToDisk(handle));
  }
  FileError rename(const std::string& from, const std::string& to) override {
    return after(FileCall::kRename, MemoryFileSystem::rename(from, to));
  }
  FileError flushFolder() override {
    return after(FileCall::kFlushFolder, MemoryFileSystem::flushFolder());
  }
  FileError removeEntry(const std::string& name) override {
    return after(FileCall::kRemoveEntry, MemoryFileSystem::removeEntry(name));
  }

 private:
  FileError after(FileCall call, FileError result = {}) {
    if (call == call_ && ++seen_ == occurrence_) ::raise(SIGTERM);
    return result;
  }
  FileCall call_;
  int occurrence_;
  int seen_ = 0;
};

// A step of the replacement after which a signal comes, and whether that is
// before the point of no return.
struct SignalSite {
  const char* step;
  FileCall call;
  int occurrence;
  bool beforeTheRename;
};

// What a run with a signal in it left: whether the folder (and whatever
// else the case checks) is as it should be, and the run's exit code.
struct SignalledRun {
  bool asItShouldBe;
  int exitCode;
};

// Runs `steps` over the double that raises SIGTERM after the site's call,
// in a process of its own, as a signal once taken stays pending for the
// rest of the process. The child's exit code is the run's, or 99 when
// `steps` found the folder wrong; it must be 128 + SIGTERM for a signal
// before the point of no return, 0 for one after it.
void expectTheSignalAt(const SignalSite& site,
                       const std::function<SignalledRun(SignalAfterCall&)>& steps) {
  SCOPED_TRACE(site.step);
  auto runWithTheSignal = [&] {
    installInterruptHandlers();
    SignalAfterCall signalled(site.call, site.occurrence);
    const SignalledRun run = steps(signalled);
    if (!run.asItShouldBe) {
      std::fprintf(stderr, "exit %d; folder, report or notices not as they should be\n",
                   run.exitCode);
      std::_Exit(99);
    }
    std::_Exit(run.exitCode);
  };
  EXPECT_EXIT(runWithTheSignal(), testing::ExitedWithCode(site.beforeTheRename ? 128 + SIGTERM : 0),
              "");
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

// The probe, the removal of a stale WHO.TMP and the lock are quiet: a
// failure there is an answer (no log), nothing, or a run without the lock.
TEST_F(FaultMatrixWithTheDouble, QuietCallsReportNothing) {
  const std::string log = callerLines(3);
  const std::string complete = completeInMemory(log);
  for (const ErrorsOf& errors : kErrors) {
    SCOPED_TRACE(fileFailureName(errors.failure));
    files = MemoryFileSystem();
    files.addFile("Activity.001", log);
    files.addFile("WHO.RIP", "old bulletin\r\n");
    files.failCall(FileCall::kFindFile, errors.failure, 1);
    InProcessRun probe = run();
    EXPECT_EQ(probe.exitCode, 1);
    EXPECT_EQ(probe.output, "");
    EXPECT_EQ(probe.notices, "voxmere: No Activity File Found. (no ACTIVITY.001 in /srv/bbs)\n");
    EXPECT_EQ(bulletin(), "old bulletin\r\n") << "the log counts as missing";

    files = MemoryFileSystem();
    files.addFile("Activity.001", log);
    files.failCall(FileCall::kRemoveEntry, errors.failure, 1);
    InProcessRun removal = run();
    EXPECT_EQ(removal.exitCode, 0);
    EXPECT_EQ(removal.notices, "");
    EXPECT_EQ(bulletin(), complete);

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

// ---------------------------------------------------------------------------
// Two files replaced together, WHO.RIP and then WHO.BBS, by the replacement
// alone: the first rename is the point of no return for both.

struct OldFiles {
  const char* what;
  std::vector<std::pair<const char*, const char*>> files;
};

const OldFiles kOldFiles[] = {
    {"no old files", {}},
    {"an old bulletin", {{"WHO.RIP", "old bulletin"}}},
    {"an old WHO.BBS", {{"who.bbs", "old WHO.BBS"}}},
    {"old files of both names",
     {{"WHO.RIP", "old bulletin"}, {"Who.Rip", "older bulletin"}, {"WHO.BBS", "old WHO.BBS"}}},
};

MemoryFileSystem folderWith(const OldFiles& old) {
  MemoryFileSystem files;
  files.addFile("Activity.001", "log");
  for (const auto& [name, bytes] : old.files) files.addFile(name, bytes);
  return files;
}

TEST(FaultMatrixForTwoFiles, EveryFailureBeforeTheFirstRenameLeavesTheFolderAsItWas) {
  const int lines = 5 * kLinesPerBlock;  // five blocks for each file, written in turn
  enum Kind { kGeneral, kCreate, kFlush };
  struct Site {
    const char* call;
    FileCall kind;
    int occurrence;
    Kind errors;
    const char* file;  // the file the error names
  } sites[] = {
      {"looking for copies of WHO.RIP", FileCall::kFindEntries, 1, kGeneral, "WHO.RIP"},
      {"looking for copies of WHO.BBS", FileCall::kFindEntries, 2, kGeneral, "WHO.BBS"},
      {"creating WHO.TMP", FileCall::kCreateNew, 1, kCreate, "WHO.RIP"},
      {"creating WHO.TMB", FileCall::kCreateNew, 2, kCreate, "WHO.BBS"},
      {"the first write of WHO.TMP", FileCall::kWrite, 1, kGeneral, "WHO.RIP"},
      {"the first write of WHO.TMB", FileCall::kWrite, 2, kGeneral, "WHO.BBS"},
      {"the last write of WHO.TMP", FileCall::kWrite, 9, kGeneral, "WHO.RIP"},
      {"the last write of WHO.TMB", FileCall::kWrite, 10, kGeneral, "WHO.BBS"},
      {"flushing WHO.TMP to disk", FileCall::kFlushToDisk, 1, kFlush, "WHO.RIP"},
      {"flushing WHO.TMB to disk", FileCall::kFlushToDisk, 2, kFlush, "WHO.BBS"},
      {"renaming WHO.TMP over WHO.RIP", FileCall::kRename, 1, kGeneral, "WHO.RIP"},
  };
  for (const Site& site : sites) {
    for (const ErrorsOf& errors : kErrors) {
      for (const OldFiles& old : kOldFiles) {
        SCOPED_TRACE(std::string(site.call) + ": " + std::string(fileFailureName(errors.failure)) +
                     ", " + old.what);
        MemoryFileSystem files = folderWith(old);
        const Folder before = folderOf(files);
        files.failCall(site.kind, errors.failure, site.occurrence);
        ReplacementOutcome outcome = replaceFiles(files, kRipAndBbs, lines);
        ASSERT_TRUE(outcome.error);
        int error = site.errors == kGeneral  ? errors.general
                    : site.errors == kCreate ? errors.create
                                             : 57;
        EXPECT_EQ(errorNumber(outcome.error->error), error);
        EXPECT_EQ(outcome.error->file, site.file);
        EXPECT_EQ(outcome.error->systemError, systemErrorOf(errors.failure));
        EXPECT_EQ(folderOf(files), before) << "name for name, byte for byte";
        EXPECT_EQ(files.openHandles(), 0);
      }
    }
  }
}

TEST(FaultMatrixForTwoFiles, ADiskThatFillsNamesTheFileThatDidNotFit) {
  const int lines = 5 * kLinesPerBlock;
  struct Case {
    size_t room;
    const char* file;
  } cases[] = {
      {0, "WHO.RIP"}, {kChannelBufferSize, "WHO.BBS"}, {2 * 5 * kChannelBufferSize - 1, "WHO.BBS"}};
  for (const Case& c : cases) {
    for (const OldFiles& old : kOldFiles) {
      SCOPED_TRACE(std::to_string(c.room) + " bytes free, " + old.what);
      MemoryFileSystem files = folderWith(old);
      const Folder before = folderOf(files);
      files.setFreeSpace(c.room);
      ReplacementOutcome outcome = replaceFiles(files, kRipAndBbs, lines);
      ASSERT_TRUE(outcome.error);
      EXPECT_EQ(outcome.error->error, RunError::kDiskFull);
      EXPECT_EQ(outcome.error->file, c.file);
      EXPECT_EQ(folderOf(files), before);
    }
  }
}

// Past the point of no return the run goes through: the new bulletin stands,
// the old WHO.BBS stays whole, and the line says why.
TEST(FaultMatrixForTwoFiles, ASecondRenameThatFailsLeavesTheNewWhoRipAndTheOldWhoBbs) {
  const int lines = 5 * kLinesPerBlock;
  for (const ErrorsOf& errors : kErrors) {
    for (const char* oldBbs : {"", "WHO.BBS", "who.bbs"}) {
      SCOPED_TRACE(std::string(fileFailureName(errors.failure)) + ", old WHO.BBS " + oldBbs);
      MemoryFileSystem files;
      files.addFile("who.rip", "old bulletin");
      if (*oldBbs) files.addFile(oldBbs, "old WHO.BBS");
      files.failCall(FileCall::kRename, errors.failure, 2);
      ReplacementOutcome outcome = replaceFiles(files, kRipAndBbs, lines);
      EXPECT_FALSE(outcome.error);
      EXPECT_EQ(outcome.warnings,
                std::vector<std::string>{"voxmere: WHO.BBS: " +
                                         std::string(std::strerror(systemErrorOf(errors.failure))) +
                                         "; not replaced"});
      Folder expected = {{"WHO.RIP", newContentsOf(kTestRip, lines)}};
      if (*oldBbs) expected[oldBbs] = "old WHO.BBS";
      EXPECT_EQ(folderOf(files), expected) << "no WHO.TMB, the old who.rip gone";
      EXPECT_EQ(files.openHandles(), 0);
    }
  }
  MemoryFileSystem files;
  files.addFile("WHO.BBS", "old WHO.BBS");
  files.failCall(FileCall::kRename, FileFailure::kAccessRefused, 2);
  files.failCall(FileCall::kRemoveEntry, FileFailure::kDeviceFailure, 3);  // after the stale ones
  ReplacementOutcome outcome = replaceFiles(files, kRipAndBbs, lines);
  EXPECT_EQ(outcome.warnings, (std::vector<std::string>{
                                  "voxmere: WHO.BBS: Permission denied; not replaced",
                                  "voxmere: WHO.TMB: Input/output error; not removed",
                              }));
  EXPECT_EQ(files.contents("WHO.BBS"), "old WHO.BBS");
  EXPECT_EQ(files.contents("WHO.RIP"), newContentsOf(kTestRip, lines));
}

// A signal before the first rename ends it with the folder as it was; one
// that comes after it, between the two renames or later, waits until both
// files are in place.
TEST(FaultMatrixForTwoFiles, ASignalAtEachStepOfTheReplacement) {
  const int lines = 5 * kLinesPerBlock;
  const SignalSite sites[] = {
      {"a write of WHO.TMP", FileCall::kWrite, 3, true},
      {"the last write of WHO.TMB", FileCall::kWrite, 10, true},
      {"flushing WHO.TMB to disk", FileCall::kFlushToDisk, 2, true},
      {"the first rename", FileCall::kRename, 1, false},
      {"the second rename", FileCall::kRename, 2, false},
      {"flushing the folder", FileCall::kFlushFolder, 1, false},
  };
  for (const SignalSite& site : sites) {
    expectTheSignalAt(site, [&](SignalAfterCall& signalled) {
      signalled.addFile("who.rip", "old bulletin");
      signalled.addFile("WHO.BBS", "old WHO.BBS");
      const Folder before = folderOf(signalled);
      ReplacementOutcome outcome = replaceFiles(signalled, kRipAndBbs, lines);
      const Folder after = {{"WHO.BBS", newContentsOf(kTestBbs, lines)},
                            {"WHO.RIP", newContentsOf(kTestRip, lines)}};
      bool right = site.beforeTheRename
                       ? outcome.signal == SIGTERM && folderOf(signalled) == before
                       : outcome.signal == 0 && !outcome.error && folderOf(signalled) == after &&
                             ProcessInterrupts().pending() == SIGTERM;
      return SignalledRun{right, outcome.signal == 0 ? 0 : 128 + outcome.signal};
    });
  }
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
  enum Kind { kGeneral, kCreate, kFlush };
  struct Site {
    const char* call;
    FileCall kind;
    const char* name;  // of the call
    int occurrence;
    Kind errors;
    const char* file;  // named on standard error
  } sites[] = {
      {"looking for old copies of WHO.RIP", FileCall::kFindEntries, "WHO.RIP", 1, kGeneral,
       "WHO.RIP"},
      {"looking for old copies of WHO.BBS", FileCall::kFindEntries, "WHO.BBS", 1, kGeneral,
       "WHO.BBS"},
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
        const int error = site.errors == kGeneral  ? errors.general
                          : site.errors == kCreate ? errors.create
                                                   : 57;
        EXPECT_EQ(outcome.exitCode, 255);
        expectReport(outcome.output, error);
        EXPECT_EQ(outcome.notices, errorLine(site.file, systemErrorOf(errors.failure)));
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
                "voxmere: WHO.BBS: " + std::string(std::strerror(systemErrorOf(errors.failure))) +
                    "; not replaced\n");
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
