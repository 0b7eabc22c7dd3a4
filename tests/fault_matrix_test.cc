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
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "runtime/memory_file_system.h"
#include "runtime/run_error.h"
#include "testing/in_process_run.h"
#include "tests/program_run.h"

namespace voxmere {
namespace {

namespace fs = std::filesystem;

constexpr size_t kPreambleLines = 19;
constexpr size_t kPageLines = 22;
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

// Caller lines of exactly 64 bytes with their CR LF: 8 to a 512-byte block.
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

std::string eventLines(int count) {
  std::string log;
  for (int i = 0; i < count; ++i) log += "12:00 EVENT\r\n";
  return log;
}

// The first `count` lines of a bulletin, each with its CR LF.
std::string firstLines(const std::string& bytes, size_t count) {
  size_t at = 0;
  for (size_t line = 0; line < count; ++line) {
    size_t end = bytes.find("\r\n", at);
    if (end == std::string::npos) return "<fewer lines than " + std::to_string(count) + ">";
    at = end + 2;
  }
  return bytes.substr(0, at);
}

// The page blocks that the writer has written once `rows` rows are in.
size_t fullPages(int rows) { return rows < 19 ? 0 : 1 + (rows - 19) / 18; }

// The preamble and the page blocks written before `rows` rows were all in.
std::string writtenBefore(const std::string& complete, int rows) {
  return firstLines(complete, kPreambleLines + kPageLines * fullPages(rows));
}

// The bulletin of a run that meets no fault, from the built program.
std::string completeBulletin(const std::string& log) {
  ScratchBoard board;
  board.write("Activity.001", log);
  ProgramResult result = board.run({"HARBOR", "LIGHT", "DEPOT"});
  EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
  return board.read("WHO.RIP");
}

// ---------------------------------------------------------------------------
// The built program under faults made on disk.

// Root is not bound by permission bits: as root, a run that must meet them
// runs as nobody, from a copy of the program that nobody may execute, in a
// board nobody owns. Otherwise it runs as the current user.
RunOptions boundByPermissions(const ScratchBoard& board) {
  RunOptions options;
  if (::geteuid() != 0) return options;
  static const fs::path copy = [] {
    fs::path folder = fs::temp_directory_path() / ("voxmere-bin-" + std::to_string(::getpid()));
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

TEST(FaultMatrix, FaultsOnDisk) {
  const std::string log = callerLines(25);
  const std::string complete = completeBulletin(log);
  struct Case {
    const char* fault;
    std::function<void(const ScratchBoard&)> setUp;  // after the log is written
    bool boundByPermissions;
    std::function<void(const ScratchBoard&)> makeFault;  // once the owner is set
    int error;
    std::string bulletinLeft;
  } cases[] = {
      {"a read-only old bulletin",
       [](const ScratchBoard& board) { board.write("WHO.RIP", "old bulletin"); }, false,
       [](const ScratchBoard& board) { ::chmod((board.path() / "WHO.RIP").c_str(), 0444); }, 75,
       "old bulletin"},
      {"a board directory that is not writable", nullptr, true,
       [](const ScratchBoard& board) { ::chmod(board.path().c_str(), 0555); }, 75, "<missing>"},
      {"an Activity.001 that cannot be read: the old bulletin is gone",
       [](const ScratchBoard& board) { board.write("WHO.RIP", "old bulletin"); }, true,
       [](const ScratchBoard& board) { ::chmod((board.path() / "Activity.001").c_str(), 0); }, 75,
       "<missing>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    ScratchBoard board;
    board.write("Activity.001", log);
    if (c.setUp) c.setUp(board);
    RunOptions options = c.boundByPermissions ? boundByPermissions(board) : RunOptions{};
    if (options.user) RecordProperty(c.fault, "run as nobody, as root is not bound by permissions");
    c.makeFault(board);
    ProgramResult result = board.run({"HARBOR", "LIGHT", "DEPOT"}, options);
    EXPECT_EQ(result.exitCode, 255);
    expectReport(result.out, c.error);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(board.read("WHO.RIP"), c.bulletinLeft);
  }
}

TEST(FaultMatrix, ALineOverTheTextLimitKeepsThePagesBeforeIt) {
  const std::string before = callerLines(25);
  ScratchBoard board;
  board.write("Activity.001", before + std::string(32768, 'x') + "\r\n" + callerLines(3));
  ProgramResult result = board.run({"HARBOR", "LIGHT", "DEPOT"});
  EXPECT_EQ(result.exitCode, 255);
  expectReport(result.out, 5);
  EXPECT_EQ(board.read("WHO.RIP"), writtenBefore(completeBulletin(before), 25));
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
  ScratchBoard board;
  TinyDisk disk(board.path(), "size=16k");
  if (disk.mounted()) {
    SCOPED_TRACE("disk full made for real: a tmpfs of 16 KiB");
    RecordProperty("disk_full_made_by", "tmpfs of 16 KiB");
    const std::string complete = completeBulletin(log);
    board.write("Activity.001", log);
    size_t room = disk.freeBytes();
    ProgramResult result = board.run({"HARBOR", "LIGHT", "DEPOT"});
    EXPECT_EQ(result.exitCode, 255);
    expectReport(result.out, 61);
    ASSERT_LT(room, complete.size());
    EXPECT_EQ(board.read("WHO.RIP"), complete.substr(0, room)) << "every block that found room";
  } else {
    SCOPED_TRACE("disk full made by the in-memory file system: cannot mount a tmpfs here");
    RecordProperty("disk_full_made_by", "in-memory file system double");
    const std::string complete = completeInMemory(log);
    files.addFile("Activity.001", log);
    files.setFreeSpace(12288);
    InProcessRun outcome = run();
    EXPECT_EQ(outcome.exitCode, 255);
    expectReport(outcome.output, 61);
    EXPECT_EQ(bulletin(), complete.substr(0, 12288));
  }
}

TEST(FaultMatrix, AWriteProtectedMediumIsError70) {
  ScratchBoard board;
  TinyDisk disk(board.path(), "size=64k");
  if (!disk.mounted())
    GTEST_SKIP() << "needs root to mount a tmpfs; the double covers kWriteProtected";
  board.write("Activity.001", callerLines(3));
  ASSERT_TRUE(disk.makeReadOnly());
  ProgramResult result = board.run({"HARBOR", "LIGHT", "DEPOT"});
  EXPECT_EQ(result.exitCode, 255);
  expectReport(result.out, 70);
  EXPECT_EQ(board.read("WHO.RIP"), "<missing>");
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

TEST(FaultMatrix, ASignalInMidRunLeavesAPrefixOfTheBulletin) {
  for (int signalNumber : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(strsignal(signalNumber));
    // A log big enough that the run is still going when the signal comes;
    // a run that finished first is tried again on a bigger one.
    for (int lines = 100000;; lines *= 4) {
      ASSERT_LE(lines, 6400000) << "every run ended before the signal";
      const std::string log = callerLines(lines);
      ScratchBoard board;
      board.write("Activity.001", log);
      RunOptions options;
      options.whileRunning = [&](pid_t child) {
        waitForGrowth(child, board.path() / "WHO.RIP", 64 * 1024);
        ::kill(child, signalNumber);
      };
      ProgramResult result = board.run({"HARBOR", "LIGHT", "DEPOT"}, options);
      if (result.exitCode == 0) continue;
      EXPECT_EQ(result.signal, 0) << "the program ends itself, closing its files";
      EXPECT_EQ(result.exitCode, 128 + signalNumber);
      EXPECT_EQ(result.out, "");
      EXPECT_EQ(result.err, "");
      std::string left = board.read("WHO.RIP");
      std::string complete = completeBulletin(log);
      EXPECT_LT(left.size(), complete.size());
      EXPECT_EQ(left, complete.substr(0, left.size())) << "a prefix of the complete bulletin";
      EXPECT_TRUE(left.ends_with("\r\n@PAUSE@\r\n")) << "whole page blocks";
      break;
    }
  }
}

// ---------------------------------------------------------------------------
// Every failure kind of the file seam at every call a run makes.

struct ErrorsOf {
  FileFailure failure;
  int general;    // reading, writing, size, seek, opening for append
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

TEST_F(FaultMatrixWithTheDouble, EveryFailureOfEveryFileCall) {
  const int rows = 40;
  const std::string log = callerLines(rows);  // 5 blocks; the 6th read finds the end
  const std::string complete = completeInMemory(log);
  const int writes = writesOfACompleteRun;
  ASSERT_GE(writes, 4);
  using Left = std::optional<std::string>;
  enum Kind { kGeneral, kInputOpen, kCreate };
  struct Site {
    const char* call;
    FileCall kind;
    int occurrence;
    Kind errors;
    Left bulletinLeft;
  } sites[] = {
      {"looking up the log to open it", FileCall::kFindFile, 3, kInputOpen, std::nullopt},
      {"opening the log", FileCall::kOpenForReading, 1, kInputOpen, std::nullopt},
      {"looking up the bulletin to append", FileCall::kFindFile, 4, kGeneral, std::nullopt},
      {"creating the bulletin", FileCall::kCreate, 1, kCreate, std::nullopt},
      {"opening the created bulletin", FileCall::kOpenForReadingAndWriting, 1, kGeneral, ""},
      {"the bulletin's size", FileCall::kSize, 1, kGeneral, ""},
      {"the seek to its end", FileCall::kSeek, 1, kGeneral, ""},
      {"the first read of the log", FileCall::kRead, 1, kGeneral, writtenBefore(complete, 0)},
      {"a read in mid-log", FileCall::kRead, 4, kGeneral, writtenBefore(complete, 24)},
      {"the read at the log's end", FileCall::kRead, 6, kGeneral, writtenBefore(complete, rows)},
      {"the first write", FileCall::kWrite, 1, kGeneral, ""},
      {"the third write", FileCall::kWrite, 3, kGeneral, complete.substr(0, 1024)},
      {"the last write, at close", FileCall::kWrite, writes, kGeneral,
       complete.substr(0, 512 * static_cast<size_t>(writes - 1))},
  };
  for (const Site& site : sites) {
    for (const ErrorsOf& errors : kErrors) {
      SCOPED_TRACE(std::string(site.call) + ": " + std::string(fileFailureName(errors.failure)));
      files = MemoryFileSystem();
      files.addFile("Activity.001", log);
      files.failCall(site.kind, errors.failure, site.occurrence);
      InProcessRun outcome = run();
      if (site.kind == FileCall::kFindFile && site.occurrence == 4 &&
          errors.failure == FileFailure::kNotFound) {
        EXPECT_EQ(outcome.exitCode, 0) << "no old bulletin: it is created";
        EXPECT_EQ(bulletin(), complete);
        continue;
      }
      int error = site.errors == kGeneral     ? errors.general
                  : site.errors == kInputOpen ? errors.inputOpen
                                              : errors.create;
      EXPECT_EQ(outcome.exitCode, 255);
      EXPECT_EQ(outcome.error(), error);
      expectReport(outcome.output, error);
      EXPECT_EQ(bulletin(), site.bulletinLeft);
      EXPECT_EQ(files.openHandles(), 0) << "every file is closed";
    }
  }
}

TEST_F(FaultMatrixWithTheDouble, AShortWriteIsDiskFullAndKeepsWhatWasStored) {
  const std::string log = callerLines(40);
  const std::string complete = completeInMemory(log);
  for (size_t room : {size_t{0}, size_t{300}, size_t{512}, size_t{1000}, complete.size() - 1}) {
    SCOPED_TRACE(room);
    files = MemoryFileSystem();
    files.addFile("Activity.001", log);
    files.setFreeSpace(room);
    InProcessRun outcome = run();
    EXPECT_EQ(outcome.exitCode, 255);
    expectReport(outcome.output, 61);
    EXPECT_EQ(bulletin(), complete.substr(0, room));
    EXPECT_EQ(files.openHandles(), 0);
  }
}

// The probe and the removal of the old bulletin are quiet: a failure there
// is an answer (no log) or nothing, never a report.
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
    EXPECT_EQ(probe.exitCode, 0);
    EXPECT_EQ(probe.output, "");
    EXPECT_EQ(bulletin(), "old bulletin\r\n") << "the log counts as missing";

    for (FileCall removal : {FileCall::kFindFile, FileCall::kRemove}) {
      files = MemoryFileSystem();
      files.addFile("Activity.001", log);
      files.addFile("WHO.RIP", "old bulletin\r\n");
      files.failCall(removal, errors.failure, removal == FileCall::kFindFile ? 2 : 1);
      InProcessRun outcome = run();
      EXPECT_EQ(outcome.exitCode, 0);
      EXPECT_EQ(outcome.output, "");
      EXPECT_EQ(bulletin(), "old bulletin\r\n" + complete) << "appended after the old one";
    }
  }
}

// The log is there for the start-up check and gone when it is opened.
class VanishingLog : public MemoryFileSystem {
 public:
  FileResult<std::string> findFile(const std::string& name) override {
    FileResult<std::string> found = MemoryFileSystem::findFile(name);
    if (found.ok() && found.value == "Activity.001" && !probed_) {
      probed_ = true;
      remove("Activity.001");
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
  EXPECT_EQ(vanishing.contents("WHO.RIP"), std::nullopt) << "the old bulletin was removed first";
}

}  // namespace
}  // namespace voxmere
