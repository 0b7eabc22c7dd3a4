// A whole run in a real process over the real file system.
#include "app/run_program.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "runtime/file_channels.h"
#include "runtime/interrupt.h"
#include "runtime/memory_file_system.h"
#include "runtime/posix_file_system.h"
#include "runtime/scripted_interrupts.h"
#include "testing/in_process_run.h"

namespace voxmere {
namespace {

namespace fs = std::filesystem;

// The real file system, every call handed on, for a test to change one.
class RealFiles : public FileSystem {
 public:
  explicit RealFiles(const Interrupts& interrupts) : real_(interrupts) {}
  FileResult<std::string> findFile(const std::string& name) override {
    return real_.findFile(name);
  }
  FileResult<std::vector<DirectoryEntry>> findEntries(const std::string& name) override {
    return real_.findEntries(name);
  }
  FileResult<std::vector<DirectoryEntry>> listFolder(const std::string& folder) override {
    return real_.listFolder(folder);
  }
  std::string folderPathOf(const std::string& name) override { return real_.folderPathOf(name); }
  FileResult<bool> sameFile(FileHandle handle, const std::string& name) override {
    return real_.sameFile(handle, name);
  }
  FileResult<std::string> findFolder(const std::string& name) override {
    return real_.findFolder(name);
  }
  FileResult<std::optional<EntryKind>> entryKind(const std::string& name) override {
    return real_.entryKind(name);
  }
  FileResult<FileHandle> openForReading(const std::string& name) override {
    return real_.openForReading(name);
  }
  FileResult<RegularFile> openRegularFile(const std::string& name) override {
    return real_.openRegularFile(name);
  }
  FileResult<std::string> linkTarget(const std::string& name) override {
    return real_.linkTarget(name);
  }
  FileResult<FileHandle> createNew(const std::string& name) override {
    return real_.createNew(name);
  }
  FileResult<size_t> read(FileHandle handle, char* buffer, size_t size) override {
    return real_.read(handle, buffer, size);
  }
  FileResult<size_t> write(FileHandle handle, const char* data, size_t size) override {
    return real_.write(handle, data, size);
  }
  FileError flushToDisk(FileHandle handle) override { return real_.flushToDisk(handle); }
  void close(FileHandle handle) override { real_.close(handle); }
  FileError rename(const std::string& from, const std::string& to) override {
    return real_.rename(from, to);
  }
  FileError removeEntry(const std::string& name) override { return real_.removeEntry(name); }
  FileError flushFolder() override { return real_.flushFolder(); }
  FolderLock lockFolder(bool wait) override { return real_.lockFolder(wait); }
  void unlockFolder() override { real_.unlockFolder(); }

 private:
  PosixFileSystem real_;
};

// The real file system, whose second read fails as a broken device would.
class SecondReadFails final : public RealFiles {
 public:
  SecondReadFails() : RealFiles(noSignal_) {}
  FileResult<size_t> read(FileHandle handle, char* buffer, size_t size) override {
    if (++reads_ == 2) return {0, {FileFailure::kDeviceFailure, EIO}};
    return RealFiles::read(handle, buffer, size);
  }

 private:
  static inline const ScriptedInterrupts noSignal_;
  int reads_ = 0;
};

std::string contentsOf(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

// The report and the line that says why are the only output, the exit code
// is 255, and the folder is as it was: the old bulletin stays, no temporary
// file is left.
TEST(RunProgram, AnErrorEndsARealProcessWithTheReportAndKeepsTheFile) {
  const fs::path dir = fs::temp_directory_path() / ("voxmere-run-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::string log;
  // The second read is in mid-log.
  while (log.size() < kChannelBufferSize + 600) log += "08:05 JANE [V] - TOWN at 2400bps\r\n";
  std::ofstream(dir / "ACTIVITY.001", std::ios::binary) << log;
  std::ofstream(dir / "WHO.RIP", std::ios::binary) << "yesterday";

  int output[2];
  int notices[2];
  ASSERT_EQ(::pipe(output), 0);
  ASSERT_EQ(::pipe(notices), 0);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::dup2(output[1], STDOUT_FILENO);
    ::dup2(notices[1], STDERR_FILENO);
    if (::chdir(dir.c_str()) != 0) ::_exit(3);
    SecondReadFails files;
    const ScriptedInterrupts noSignal;
    ::_exit(runProgram(
        {"HARBOR", "LIGHT", "DEPOT"},
        {.files = files,
         .interrupts = noSignal,
         .openScreen = [](const Interrupts&) { return std::make_unique<HeadlessScreen>(); },
         .clock = runClock}));
  }
  ::close(output[1]);
  ::close(notices[1]);
  auto drain = [](int fd) {
    std::string text;
    char buffer[256];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, n);
    ::close(fd);
    return text;
  };
  const std::string report = drain(output[0]);
  const std::string noticeText = drain(notices[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 255);
  const std::string head = "\r\nDevice I/O error in module QUIL     at address ";
  EXPECT_TRUE(report.starts_with(head)) << report;
  EXPECT_EQ(report.size(), head.size() + 11);
  EXPECT_EQ(noticeText,
            "voxmere: ACTIVITY.001: Input/output error; the disk's errors are in the system's log "
            "(dmesg)\n");
  EXPECT_EQ(contentsOf(dir / "WHO.RIP"), "yesterday");
  EXPECT_FALSE(fs::exists(dir / "WHO.TMP"));
  fs::remove_all(dir);
}

// --- a wait that blocks

// The real file system with the log looked up as the FIFO `log.fifo`: a log
// whose open or read blocks, as on a hung share or a special file system.
// (The start-up probe takes only a regular file for the log, so a FIFO
// cannot stand under the log's own name.)
class LogOnAFifo final : public RealFiles {
 public:
  using RealFiles::RealFiles;
  FileResult<std::string> findFile(const std::string& name) override {
    if (equalsIgnoringAsciiCase(name, "Activity.001")) return {"log.fifo", {}};
    return RealFiles::findFile(name);
  }
};

// The state letter of a process (R, S, T, Z...) and the processor time it
// has used, from /proc; state 0 when it is gone.
struct ProcessState {
  char state = 0;
  long long ticks = -1;
};

ProcessState processState(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return {};
  const size_t close = line.rfind(')');
  if (close == std::string::npos) return {};
  std::istringstream fields(line.substr(close + 2));
  ProcessState found;
  std::string skipped;
  fields >> found.state;
  for (int field = 4; field <= 13; ++field) fields >> skipped;
  long long user = 0, system = 0;
  fields >> user >> system;
  found.ticks = user + system;
  return found;
}

// Waits until `pid` sleeps without using the processor for a while: it is
// blocked in a call. False when it ended or did not block within 20 s.
bool waitUntilBlocked(pid_t pid) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::seconds(20);
  ProcessState before = processState(pid);
  int quietRounds = 0;
  while (Clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const ProcessState now = processState(pid);
    if (now.state == 0 || now.state == 'Z') return false;
    quietRounds = now.state == 'S' && now.ticks == before.ticks ? quietRounds + 1 : 0;
    if (quietRounds >= 4) return true;
    before = now;
  }
  return false;
}

struct BlockedWaitCase {
  const char* what;
  // Before the run starts, in the board's folder; gives what the test
  // holds open (a FIFO's write end, the folder's lock) until the run ends.
  std::function<int()> holdOpen;
  std::string notices;
};

void PrintTo(const BlockedWaitCase& c, std::ostream* out) { *out << c.what; }

class SignalWhileAWaitBlocks : public testing::TestWithParam<BlockedWaitCase> {};

// A signal cuts the blocked call short (the handlers leave out SA_RESTART);
// the call asks the run's interrupt seam and the run ends as on any signal:
// 128 + the signal, and the folder as it was.
TEST_P(SignalWhileAWaitBlocks, EndsTheRunWithTheFolderAsItWas) {
  const BlockedWaitCase& c = GetParam();
  const fs::path dir = fs::temp_directory_path() / ("voxmere-block-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  ASSERT_EQ(::mkfifo((dir / "log.fifo").c_str(), 0600), 0);
  std::ofstream(dir / "WHO.RIP", std::ios::binary) << "yesterday";
  const fs::path previous = fs::current_path();
  fs::current_path(dir);
  const int held = c.holdOpen();
  fs::current_path(previous);

  int notices[2];
  ASSERT_EQ(::pipe(notices), 0);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(notices[0]);
    if (held >= 0) ::close(held);
    if (::chdir(dir.c_str()) != 0) ::_exit(3);
    installInterruptHandlers();
    const ProcessInterrupts interrupts;
    LogOnAFifo files(interrupts);
    ::_exit(runProgram({"HARBOR"}, {.files = files,
                                    .interrupts = interrupts,
                                    .openScreen =
                                        [&](const Interrupts&) {
                                          return std::make_unique<HeadlessScreen>(notices[1]);
                                        },
                                    .clock = runClock,
                                    .noticeFd = notices[1]}));
  }
  ::close(notices[1]);
  ASSERT_TRUE(waitUntilBlocked(child)) << "the run did not come to wait";
  ASSERT_EQ(::kill(child, SIGTERM), 0);
  int status = 0;
  bool ended = false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!(ended = ::waitpid(child, &status, WNOHANG) == child) &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (!ended) {
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
  }
  std::string said;
  char buffer[256];
  for (ssize_t n; (n = ::read(notices[0], buffer, sizeof buffer)) > 0;) said.append(buffer, n);
  ::close(notices[0]);
  if (held >= 0) ::close(held);

  EXPECT_TRUE(ended) << "the run went on waiting after SIGTERM";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGTERM) << "status " << status;
  std::string expected = c.notices;
  if (size_t at = expected.find("FOLDER"); at != std::string::npos) {
    expected.replace(at, 6, fs::canonical(dir).string());
  }
  EXPECT_EQ(said, expected);
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"WHO.RIP", "log.fifo"}));
  EXPECT_EQ(contentsOf(dir / "WHO.RIP"), "yesterday");
  fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(OpenReadAndLock, SignalWhileAWaitBlocks,
                         testing::Values(
                             // No writer: opening the log for reading waits for one.
                             BlockedWaitCase{"TheLogsOpen", [] { return -1; }, ""},
                             // A writer that wrote a line and went quiet: the next read waits.
                             BlockedWaitCase{"ALogRead",
                                             [] {
                                               // Read and write: a FIFO opened so never waits.
                                               int fd = ::open("log.fifo", O_RDWR | O_CLOEXEC);
                                               const char line[] =
                                                   "08:05 JANE [V] - TOWN at 2400bps\r\n";
                                               EXPECT_EQ(::write(fd, line, sizeof line - 1),
                                                         static_cast<ssize_t>(sizeof line - 1));
                                               return fd;
                                             },
                                             ""},
                             // Another run holds the folder's lock.
                             BlockedWaitCase{"TheFoldersLock",
                                             [] {
                                               int fd =
                                                   ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
                                               EXPECT_EQ(::flock(fd, LOCK_EX), 0);
                                               return fd;
                                             },
                                             "voxmere: waiting for another run in FOLDER\n"}),
                         [](const testing::TestParamInfo<BlockedWaitCase>& info) {
                           return std::string(info.param.what);
                         });

// --- options and board names, in-process

struct ArgumentsCase {
  const char* what;
  std::vector<std::string> arguments;
  int exitCode;
  const char* output;    // the start of standard output
  std::string notices;   // all of standard error
  const char* title;     // the bulletin's title after "Callers to "; null: no bulletin
  bool withBbs = false;  // WHO.BBS written too
};

constexpr const char* kNoBulletin = nullptr;

std::string unknownOptionLine(const std::string& option, const char* meant = nullptr) {
  return "voxmere: unknown option '" + option + "'; " +
         (meant ? "did you mean '" + std::string(meant) + "'?\n" : "try 'voxmere --help'\n");
}

TEST(RunProgram, OptionsCannotBecomeABoardName) {
  const ArgumentsCase cases[] = {
      {"-h",
       {"-h"},
       0,
       "Usage: voxmere [--bbs] [--hide NAME]... [--] BOARD NAME\n",
       "",
       kNoBulletin},
      {"--help",
       {"--help"},
       0,
       "Usage: voxmere [--bbs] [--hide NAME]... [--] BOARD NAME\n",
       "",
       kNoBulletin},
      {"-V", {"-V"}, 0, "voxmere ", "", kNoBulletin},
      {"--version", {"--version"}, 0, "voxmere ", "", kNoBulletin},
      {"letter case counts", {"--Help"}, 2, "", unknownOptionLine("--Help", "--help"), kNoBulletin},
      {"an unknown short option", {"-x", "BOARD"}, 2, "", unknownOptionLine("-x"), kNoBulletin},
      {"-H", {"-H"}, 2, "", unknownOptionLine("-H", "-h"), kNoBulletin},
      {"-v", {"-v", "HARBOR"}, 2, "", unknownOptionLine("-v", "-V"), kNoBulletin},
      // Any two bytes that start with a dash are an option.
      {"-?", {"-?"}, 2, "", unknownOptionLine("-?", "--help"), kNoBulletin},
      {"-? with a name", {"-?", "HARBOR"}, 2, "", unknownOptionLine("-?", "--help"), kNoBulletin},
      {"-1", {"-1", "HARBOR"}, 2, "", unknownOptionLine("-1"), kNoBulletin},
      {"-=", {"-=", "HARBOR"}, 2, "", unknownOptionLine("-="), kNoBulletin},
      {"an option with more",
       {"--help", "extra"},
       2,
       "",
       "voxmere: --help takes no arguments; try 'voxmere --help'\n",
       kNoBulletin},
      {"-V with more",
       {"-V", "x"},
       2,
       "",
       "voxmere: -V takes no arguments; try 'voxmere --help'\n",
       kNoBulletin},
      {"-- alone is no name",
       {"--"},
       2,
       "",
       "voxmere: Please use following syntax: VOXMERE HARBOR LIGHT DEPOT\n",
       kNoBulletin},
      {"-- ends the options", {"--", "--help"}, 0, "", "", "--HELP"},
      {"any name after --", {"--", "-XYZ"}, 0, "", "", "-XYZ"},
      {"-- after -- is a name", {"--", "--", "-help"}, 0, "", "", "-- -HELP"},
      {"- is a name", {"-"}, 0, "", "", "-"},
      {"a name in the style of -=THE EDGE=-", {"-=THE", "EDGE=-"}, 0, "", "", "-=THE EDGE=-"},
      {"a dash and more than letters", {"-DARK-SIDE-"}, 0, "", "", "-DARK-SIDE-"},
      {"a dash, letters and a digit", {"-X1"}, 0, "", "", "-X1"},
      {"options lead: a one-dash word later is part of the name",
       {"HARBOR", "-help"},
       0,
       "",
       "",
       "HARBOR -HELP"},
      {"/ and a word other than help", {"/hv"}, 0, "", "", "/HV"},
      // A typed option with one dash, or a DOS sysop's way of asking.
      {"-help", {"-help"}, 2, "", unknownOptionLine("-help", "--help"), kNoBulletin},
      {"-HELP", {"-HELP"}, 2, "", unknownOptionLine("-HELP", "--help"), kNoBulletin},
      {"-Help with a name",
       {"-Help", "HARBOR"},
       2,
       "",
       unknownOptionLine("-Help", "--help"),
       kNoBulletin},
      {"/?", {"/?"}, 2, "", unknownOptionLine("/?", "--help"), kNoBulletin},
      {"/h", {"/h"}, 2, "", unknownOptionLine("/h", "--help"), kNoBulletin},
      {"/H", {"/H"}, 2, "", unknownOptionLine("/H", "--help"), kNoBulletin},
      {"/help", {"/help"}, 2, "", unknownOptionLine("/help", "--help"), kNoBulletin},
      {"/HeLp", {"/HeLp"}, 2, "", unknownOptionLine("/HeLp", "--help"), kNoBulletin},
      {"-version", {"-version"}, 2, "", unknownOptionLine("-version", "--version"), kNoBulletin},
      {"-VERSION", {"-VERSION"}, 2, "", unknownOptionLine("-VERSION", "--version"), kNoBulletin},
      {"-hV", {"-hV"}, 2, "", unknownOptionLine("-hV"), kNoBulletin},
      {"-X", {"-X"}, 2, "", unknownOptionLine("-X"), kNoBulletin},
      {"-bbs", {"-bbs", "HARBOR"}, 2, "", unknownOptionLine("-bbs", "--bbs"), kNoBulletin},
      {"--bbs=1", {"--bbs=1", "HARBOR"}, 2, "", unknownOptionLine("--bbs=1", "--bbs"), kNoBulletin},
      {"-harbor", {"-harbor"}, 2, "", unknownOptionLine("-harbor"), kNoBulletin},
      // --bbs is an option like the others: before the name.
      {"--bbs", {"--bbs", "HARBOR"}, 0, "", "", "HARBOR", true},
      {"--bbs twice", {"--bbs", "--bbs", "HARBOR"}, 0, "", "", "HARBOR", true},
      {"--bbs, then --", {"--bbs", "--", "-XYZ"}, 0, "", "", "-XYZ", true},
      {"after --, --bbs is a name", {"--", "--bbs", "X"}, 0, "", "", "--BBS X"},
      {"--bbs alone is no name",
       {"--bbs"},
       2,
       "",
       "voxmere: Please use following syntax: VOXMERE HARBOR LIGHT DEPOT\n",
       kNoBulletin},
      {"--bbs with spaces alone is no name",
       {"--bbs", " "},
       2,
       "",
       "voxmere: Please use following syntax: VOXMERE HARBOR LIGHT DEPOT\n",
       kNoBulletin},
      {"--bbs -help", {"--bbs", "-help"}, 2, "", unknownOptionLine("-help", "--help"), kNoBulletin},
      {"--bbs /?",
       {"--bbs", "/?", "HARBOR"},
       2,
       "",
       unknownOptionLine("/?", "--help"),
       kNoBulletin},
      {"--bbs -x", {"--bbs", "-x", "HARBOR"}, 2, "", unknownOptionLine("-x"), kNoBulletin},
      {"--BBS", {"--BBS", "HARBOR"}, 2, "", unknownOptionLine("--BBS", "--bbs"), kNoBulletin},
      {"--bbs --help",
       {"--bbs", "--help"},
       2,
       "",
       "voxmere: --help cannot follow another option; try 'voxmere --help'\n",
       kNoBulletin},
      {"--version --bbs",
       {"--version", "--bbs"},
       2,
       "",
       "voxmere: --version takes no arguments; try 'voxmere --help'\n",
       kNoBulletin},
      // An option after the board name's first word: the command meant.
      {"--bbs after the name",
       {"HARBOR", "--bbs"},
       2,
       "",
       "voxmere: --bbs must come before the board name: voxmere --bbs HARBOR\n",
       kNoBulletin},
      {"--BBS after the name",
       {"HARBOR", "--BBS"},
       2,
       "",
       "voxmere: --BBS must come before the board name: voxmere --bbs HARBOR\n",
       kNoBulletin},
      {"--bbs among the name's words",
       {"HARBOR", "LIGHT", "--Bbs", "DEPOT"},
       2,
       "",
       "voxmere: --Bbs must come before the board name: voxmere --bbs HARBOR LIGHT DEPOT\n",
       kNoBulletin},
      {"--bbs before and after",
       {"--bbs", "HARBOR", "--bbs"},
       2,
       "",
       "voxmere: --bbs must come before the board name: voxmere --bbs HARBOR\n",
       kNoBulletin},
      {"the command meant in a shell's quotes",
       {"JOHN'S", "BBS", "& CAFE", "--bbs"},
       2,
       "",
       "voxmere: --bbs must come before the board name: voxmere --bbs 'JOHN'\\''S' BBS "
       "'& CAFE'\n",
       kNoBulletin},
      {"control bytes stay out of the line",
       {"-\n", "HARBOR"},
       2,
       "",
       "voxmere: unknown option '-?'; try 'voxmere --help'\n",
       kNoBulletin},
      {"the command meant with control bytes in bash's quotes",
       {"HAR\tBOR", "IT'S\x1B", "--bbs"},
       2,
       "",
       "voxmere: --bbs must come before the board name: voxmere --bbs $'HAR\\x09BOR' "
       "$'IT\\'S\\x1B'\n",
       kNoBulletin},
      {"--help after the name",
       {"HARBOR", "--help"},
       2,
       "",
       "voxmere: --help stands alone: voxmere --help\n",
       kNoBulletin},
      {"-H after the name",
       {"HARBOR", "-H"},
       2,
       "",
       "voxmere: -H stands alone: voxmere -h\n",
       kNoBulletin},
      {"-v after the name",
       {"HARBOR", "-v"},
       2,
       "",
       "voxmere: -v stands alone: voxmere -V\n",
       kNoBulletin},
      {"--Version after --bbs after the name",
       {"--bbs", "HARBOR", "--bbs", "--Version"},
       2,
       "",
       "voxmere: --Version stands alone: voxmere --version\n",
       kNoBulletin},
      // --hide and its value.
      {"--hide without its value",
       {"--hide"},
       2,
       "",
       "voxmere: --hide needs a caller's name; try 'voxmere --help'\n",
       kNoBulletin},
      {"--hide followed by an option",
       {"--hide", "--bbs", "HARBOR"},
       2,
       "",
       "voxmere: --hide needs a caller's name; try 'voxmere --help'\n",
       kNoBulletin},
      {"--hide and a name, but no board name",
       {"--hide", "SYSOP"},
       2,
       "",
       "voxmere: Please use following syntax: VOXMERE HARBOR LIGHT DEPOT\n",
       kNoBulletin},
      {"--hide hiding no one", {"--hide", "NOBODY", "--bbs", "HARBOR"}, 0, "", "", "HARBOR", true},
      {"-hide", {"-hide", "X", "HARBOR"}, 2, "", unknownOptionLine("-hide", "--hide"), kNoBulletin},
      {"--HIDE",
       {"--HIDE", "X", "HARBOR"},
       2,
       "",
       unknownOptionLine("--HIDE", "--hide"),
       kNoBulletin},
      {"--hide after the name",
       {"HARBOR", "--hide", "SYSOP"},
       2,
       "",
       "voxmere: --hide must come before the board name: voxmere --hide SYSOP HARBOR\n",
       kNoBulletin},
      {"--hide without its value after the name",
       {"HARBOR", "--Hide"},
       2,
       "",
       "voxmere: --Hide must come before the board name: voxmere --hide NAME HARBOR\n",
       kNoBulletin},
      {"--hide kept in its place, --bbs moved",
       {"--hide", "JOHN DOE", "HARBOR", "--BBS", "--hide", "SYSOP", "LIGHT"},
       2,
       "",
       "voxmere: --BBS must come before the board name: voxmere --hide 'JOHN DOE' --bbs --hide "
       "SYSOP HARBOR LIGHT\n",
       kNoBulletin},
      {"-- before the name keeps every word", {"--", "HARBOR", "--bbs"}, 0, "", "", "HARBOR --BBS"},
      {"-- among the name's words keeps the words after it",
       {"HARBOR", "--", "--bbs"},
       0,
       "",
       "",
       "HARBOR -- --BBS"},
      {"other words after the name are the name's",
       {"HARBOR", "-X", "--bbs=1", "/?", "--", "-?"},
       0,
       "",
       "",
       "HARBOR -X --BBS=1 /? -- -?"},
  };
  for (const ArgumentsCase& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryFileSystem files;
    files.addFile("Activity.001", "08:05 JANE [V] - TOWN at 2400bps\r\n");
    files.addFile("WHO.RIP", "yesterday");
    files.addFile("WHO.BBS", "the sysop's own");
    InProcessRun run = runInProcess(files, c.arguments);
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_TRUE(run.output.starts_with(c.output)) << run.output;
    EXPECT_EQ(run.notices, c.notices);
    if (c.title != kNoBulletin) {
      EXPECT_NE(
          files.contents("WHO.RIP")->find("!|@0000Callers to " + std::string(c.title) + "\r\n"),
          std::string::npos)
          << *files.contents("WHO.RIP");
    } else {
      EXPECT_EQ(files.contents("WHO.RIP"), "yesterday") << "no file touched";
    }
    if (c.withBbs) {
      EXPECT_TRUE(files.contents("WHO.BBS")->starts_with("@CLS@@0E@Callers to " +
                                                         std::string(c.title) + " "));
    } else {
      EXPECT_EQ(files.contents("WHO.BBS"), "the sysop's own") << "never touched without --bbs";
    }
    EXPECT_EQ(files.names(), (std::vector<std::string>{"Activity.001", "WHO.BBS", "WHO.RIP"}));
  }
}

TEST(RunProgram, AFailedWriteOfTheHelpIsExit1) {
  MemoryFileSystem files;
  int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(full, 0);
  int notices[2];
  ASSERT_EQ(::pipe(notices), 0);
  const ScriptedInterrupts noSignal;
  int exitCode = runProgram(
      {"--help"},
      {.files = files,
       .interrupts = noSignal,
       .openScreen = [](const Interrupts&) { return std::make_unique<HeadlessScreen>(); },
       .clock = runClock,
       .outputFd = full,
       .noticeFd = notices[1]});
  ::close(notices[1]);
  char said[200] = {};
  ssize_t count = ::read(notices[0], said, sizeof said - 1);
  ::close(notices[0]);
  ::close(full);
  EXPECT_EQ(exitCode, 1);
  EXPECT_EQ(std::string(said, static_cast<size_t>(std::max<ssize_t>(count, 0))),
            "voxmere: standard output: No space left on device\n");
}

TEST(RunProgram, ABoardNameTypedInUtf8IsTakenIntoTheCodePage) {
  struct Case {
    const char* what;
    std::string argument;
    bool utf8Locale;
    int exitCode;
    std::string title;  // the bulletin's title line after "Callers to "
    const char* notices;
  } cases[] = {
      {"ASCII", "harbor", true, 0, "HARBOR", ""},
      {"Latin-1 letters",
       "M\xC3\x9C"
       "nchen caf\xC3\xA9",
       true, 0,
       "M\x9A"
       "NCHEN CAF\x82",
       ""},
      {"box drawing", "\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97", true, 0, "\xC9\xCD\xBB", ""},
      {"a character code page 437 lacks",
       "\xE2\x82\xAC"
       "uro",
       true, 2, "",
       "voxmere: the board name holds '\xE2\x82\xAC' (U+20AC), which code page 437 lacks; leave it "
       "out\n"},
      {"a glyph of a control byte is lacking too", "\xE2\x98\xBA", true, 2, "",
       "voxmere: the board name holds '\xE2\x98\xBA' (U+263A), which code page 437 lacks; leave it "
       "out\n"},
      {"invalid UTF-8 is taken as it is", "M\x9Anchen", true, 0, "M\x9ANCHEN", ""},
      {"an overlong form is not UTF-8", "\xC0\xAF", true, 0, "\xC0\xAF", ""},
      {"another locale takes the bytes as they are", "M\xC3\x9Cnchen", false, 0, "M\xC3\x9CNCHEN",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryFileSystem files;
    files.addFile("Activity.001", "");
    InProcessRun run = runInProcess(files, {c.argument}, nullptr, c.utf8Locale);
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_EQ(run.notices, c.notices);
    if (c.exitCode == 0) {
      EXPECT_NE(files.contents("WHO.RIP")->find("!|@0000Callers to " + c.title + "\r\n"),
                std::string::npos);
    } else {
      EXPECT_EQ(files.names(), std::vector<std::string>{"Activity.001"}) << "no file touched";
    }
  }
}

}  // namespace
}  // namespace voxmere
