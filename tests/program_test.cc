// The built program, run in a scratch board directory without a terminal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>

#include "runtime/number.h"
#include "tests/program_run.h"

namespace voxmere {
namespace {

const char* const kCaller = "08:05 JANE Q PUBLIC [VISITOR] - SMALLTOWN, USA at 2400bps\r\n";

std::string reportStart(const char* message) {
  return std::string("\r\n") + message + " in module QUIL     at address ";
}

TEST(Program, HelpAndVersionTouchNothing) {
  ScratchBoard board;
  ProgramResult help = board.run({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_TRUE(help.out.starts_with("Usage: voxmere [--bbs] [--hide NAME]... [--] BOARD NAME\n"));
  // The documentation shows the text as the program prints it.
  std::ifstream documentFile(std::string(VOXMERE_SOURCE_DIR) + "/docs/voxmere.md");
  std::stringstream document;
  document << documentFile.rdbuf();
  const std::string shown = "## `voxmere --help`\n\n```\n" + help.out + "```\n";
  EXPECT_NE(document.str().find(shown), std::string::npos)
      << "docs/voxmere.md shows another --help";
  ProgramResult version = board.run({"--version"});
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_TRUE(version.out.starts_with("voxmere "));
  EXPECT_TRUE(board.names().empty());
}

// The board name's bytes follow the codeset that the environment names,
// whether or not that locale is installed here; a missing one is told.
TEST(Program, TheLocaleNamedDecidesTheBoardNamesBytesInstalledOrNot) {
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, const char*>> environment;
    std::string title;  // after "Callers to "
    std::string err;
  } cases[] = {
      {"a UTF-8 locale that is not installed",
       {{"LC_ALL", "xx_XX.UTF-8"}},
       "M\x9A"
       "NCHEN",
       "voxmere: the locale xx_XX.UTF-8 is not installed; the board name is read as UTF-8, as "
       "its name says\n"},
      {"LC_CTYPE before LANG",
       {{"LC_ALL", ""}, {"LC_CTYPE", "xx_XX.utf8"}, {"LANG", "C"}},
       "M\x9A"
       "NCHEN",
       "voxmere: the locale xx_XX.utf8 is not installed; the board name is read as UTF-8, as its "
       "name says\n"},
      {"a name without a codeset is not UTF-8",
       {{"LC_ALL", "xx_XX"}},
       "M\xC3\x9CNCHEN",
       "voxmere: the locale xx_XX is not installed; the board name is taken byte for byte\n"},
      {"the installed C.UTF-8", {{"LC_ALL", "C.UTF-8"}}, "M\x9ANCHEN", ""},
      {"the C locale", {{"LC_ALL", "C"}}, "M\xC3\x9CNCHEN", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchBoard board;
    board.write("Activity.001", kCaller);
    RunOptions options;
    options.beforeStart = [&] {
      for (const auto& [name, value] : c.environment) ::setenv(name, value, 1);
    };
    ProgramResult result = board.run({"M\xC3\x9Cnchen"}, options);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.err, c.err);
    EXPECT_NE(board.read("WHO.RIP").find("!|@0000Callers to " + c.title + "\r\n"),
              std::string::npos);
  }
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
       "voxmere: Please use following syntax: VOXMERE HARBOR LIGHT DEPOT\n",
       2},
      {"spaces-only tail",
       {"  ", " "},
       true,
       false,
       "voxmere: Please use following syntax: VOXMERE HARBOR LIGHT DEPOT\n",
       2},
      {"no log",
       {"HARBOR"},
       false,
       false,
       "voxmere: No Activity File Found. (no ACTIVITY.001 in FOLDER)\n",
       1},
      {"a directory named Activity.001",
       {"HARBOR"},
       false,
       true,
       "voxmere: No Activity File Found. (no ACTIVITY.001 in FOLDER)\n",
       1},
      {"empty tail and no log",
       {},
       false,
       false,
       "voxmere: Please use following syntax: VOXMERE HARBOR LIGHT DEPOT\n",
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
    EXPECT_EQ(result.err, board.inFolder(c.message));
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
    const std::string written = board.read("WHO.RIP");
    EXPECT_EQ(written, goldenOn("one_row.rip", dateWrittenBy(result, written)));
    std::vector<std::string> expected = {logName, "WHO.RIP"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(board.names(), expected);
  }
}

// The sysop's own log-ons hidden, with --bbs and without: the files are
// those of the log without the sysop's lines, and nothing is said without
// a terminal; a missing name touches nothing.
TEST(Program, HiddenCallersAreAsIfTheirLinesWereNotThere) {
  const std::string log = sourceFile("examples/board/ACTIVITY.001");
  const std::string sysop = "05:00 SYSOP [SYSOP] - HOME at 2400bps\r\n";
  const size_t middle = log.find("\r\n", log.size() / 2) + 2;
  const std::string withSysop = sysop + log.substr(0, middle) + sysop + log.substr(middle) + sysop;
  for (bool withBbs : {false, true}) {
    SCOPED_TRACE(withBbs ? "--bbs" : "WHO.RIP alone");
    std::vector<std::string> arguments = {"HARBOR"};
    if (withBbs) arguments.insert(arguments.begin(), "--bbs");
    ScratchBoard plain;
    plain.write("ACTIVITY.001", log);
    const ProgramResult expected = plain.run(arguments);
    ASSERT_EQ(expected.exitCode, 0);

    ScratchBoard board;
    board.write("ACTIVITY.001", withSysop);
    board.write("WHO.BBS", "the sysop's own");
    arguments.insert(arguments.begin(), {"--hide", "sysop"});
    const ProgramResult result = board.run(arguments);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.err, "");
    const std::string date = dateWrittenBy(result, board.read("WHO.RIP"));
    const std::string expectedRip = plain.read("WHO.RIP");
    EXPECT_EQ(board.read("WHO.RIP"), onDate(expectedRip, date));
    EXPECT_EQ(board.read("WHO.BBS"),
              withBbs ? onDate(plain.read("WHO.BBS"), date) : "the sysop's own");
  }
  ScratchBoard board;
  board.write("ACTIVITY.001", withSysop);
  board.write("WHO.RIP", "old bulletin");
  const ProgramResult missing = board.run({"HARBOR", "--hide"});
  EXPECT_EQ(missing.exitCode, 2);
  EXPECT_EQ(missing.err,
            "voxmere: --hide must come before the board name: voxmere --hide NAME HARBOR\n");
  const ProgramResult empty = board.run({"--hide", "", "HARBOR"});
  EXPECT_EQ(empty.exitCode, 2);
  EXPECT_EQ(empty.err, "voxmere: --hide needs a caller's name; try 'voxmere --help'\n");
  EXPECT_EQ(board.read("WHO.RIP"), "old bulletin");
  EXPECT_EQ(board.names(), (std::vector<std::string>{"ACTIVITY.001", "WHO.RIP"}));
}

TEST(Program, AnEmptyLogGivesABulletinWithoutRows) {
  ScratchBoard board;
  board.write("ACTIVITY.001", "");
  ProgramResult result = board.run({"HARBOR LIGHT DEPOT"});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.out, "");
  const std::string written = board.read("WHO.RIP");
  EXPECT_EQ(written, goldenOn("no_rows.rip", dateWrittenBy(result, written)));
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
  EXPECT_EQ(result.err,
            "voxmere: WHO.RIP: read-only; make it writable (chmod u+w WHO.RIP) or remove it\n");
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
  EXPECT_EQ(result.err, "voxmere: Activity.001:21: left out: longer than 32,767 bytes\n");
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
            "voxmere: Activity.001:2: left out: not a caller line of the expected shape\n"
            "voxmere: Activity.001:4: left out: not a caller line of the expected shape\n");
}

// Every name in the folder with the bytes it holds.
std::map<std::string, std::string> folderOf(const ScratchBoard& board) {
  std::map<std::string, std::string> folder;
  for (const std::string& name : board.names()) folder[name] = board.read(name);
  return folder;
}

// Descriptor `fd` taken over by the write end of a pipe whose reader is gone
// (with SIGPIPE as a program finds it by default).
void pipeWithoutReader(int fd) {
  ::signal(SIGPIPE, SIG_DFL);
  int ends[2];
  if (::pipe(ends) != 0) ::_exit(124);
  ::close(ends[0]);
  ::dup2(ends[1], fd);
  ::close(ends[1]);
}

void onDevFull(int fd) {
  int full = ::open("/dev/full", O_WRONLY);
  if (full < 0) ::_exit(124);
  ::dup2(full, fd);
  ::close(full);
}

struct DescriptorSetUp {
  const char* what;
  std::function<void()> apply;  // in the program's process
  bool outCaptured;             // standard output still goes to the captured file
  bool errCaptured;
};

const DescriptorSetUp kDescriptorSetUps[] = {
    {"standard input closed", [] { ::close(0); }, true, true},
    {"standard output closed", [] { ::close(1); }, false, true},
    {"standard input and output closed",
     [] {
       ::close(0);
       ::close(1);
     },
     false, true},
    {"all three closed",
     [] {
       ::close(0);
       ::close(1);
       ::close(2);
     },
     false, false},
    {"standard output a pipe with no reader", [] { pipeWithoutReader(1); }, false, true},
    {"standard output /dev/full", [] { onDevFull(1); }, false, true},
    {"standard error a pipe with no reader", [] { pipeWithoutReader(2); }, true, false},
    {"standard error /dev/full", [] { onDevFull(2); }, true, false},
};

// Whatever the standard descriptors are, no file of the run takes their
// place: the bulletin is exact, a report or a notice lands in no file, and
// a lost report or notice changes no exit code (no death by SIGPIPE).
TEST(Program, StandardDescriptorsClosedOrBrokenChangeNoFileAndNoExitCode) {
  const std::string overLong = std::string(32768, 'x') + "\r\n";
  const std::string manyCallers = [] {
    std::string log;
    for (int i = 0; i < 2000; ++i) log += kCaller;
    return log;
  }();
  struct Outcome {
    const char* what;
    std::string log;  // empty: no log at all
    bool readOnlyOldBulletin;
    rlim_t fileSizeLimit;  // 0: none
    int exitCode;
    std::string out;  // as far as it starts, when captured
    std::string err;  // when captured
  } outcomes[] = {
      {"a bulletin with a left-out line", kCaller + overLong, false, 0, 0, "",
       "voxmere: Activity.001:2: left out: longer than 32,767 bytes\n"},
      {"no activity log", "", false, 0, 1, "",
       "voxmere: No Activity File Found. (no ACTIVITY.001 in FOLDER)\n"},
      {"a read-only old bulletin, error 75", kCaller, true, 0, 255,
       reportStart("Path/File access error"),
       "voxmere: WHO.RIP: read-only; make it writable (chmod u+w WHO.RIP) or remove it\n"},
      {"a file size limit met in mid-write, error 61", manyCallers, false, 16384, 255,
       reportStart("Disk full"),
       "voxmere: WHO.RIP: File too large; raise the limit on a file's size (ulimit -f), then run "
       "again\n"},
  };
  for (const DescriptorSetUp& setUp : kDescriptorSetUps) {
    for (const Outcome& outcome : outcomes) {
      SCOPED_TRACE(std::string(setUp.what) + "; " + outcome.what);
      ScratchBoard board;
      if (!outcome.log.empty()) board.write("Activity.001", outcome.log);
      board.write("WHO.RIP", "old bulletin");
      if (outcome.readOnlyOldBulletin) ::chmod((board.path() / "WHO.RIP").c_str(), 0444);
      const auto before = folderOf(board);
      RunOptions options;
      options.beforeStart = [&] {
        if (outcome.fileSizeLimit != 0) {
          rlimit limit{outcome.fileSizeLimit, outcome.fileSizeLimit};
          if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(124);
        }
        setUp.apply();
      };
      ProgramResult result = board.run({"harbor", "light", "depot"}, options);
      EXPECT_EQ(result.signal, 0);
      EXPECT_EQ(result.exitCode, outcome.exitCode);
      if (outcome.exitCode == 0) {
        EXPECT_EQ(board.names(), (std::vector<std::string>{"Activity.001", "WHO.RIP"}));
        const std::string written = board.read("WHO.RIP");
        EXPECT_EQ(written, goldenOn("one_row.rip", dateWrittenBy(result, written)));
        EXPECT_EQ(board.read("Activity.001"), outcome.log);
      } else {
        EXPECT_TRUE(folderOf(board) == before) << "the folder as it was";
      }
      if (setUp.outCaptured) {
        EXPECT_TRUE(result.out.starts_with(outcome.out)) << result.out;
        if (outcome.out.empty()) {
          EXPECT_EQ(result.out, "");
        }
      } else {
        EXPECT_EQ(result.out, "");
      }
      EXPECT_EQ(result.err, setUp.errCaptured ? board.inFolder(outcome.err) : "");
    }
  }
}

// What a standard descriptor of a running program refers to.
std::string descriptorTarget(pid_t program, int fd) {
  std::error_code failed;
  std::filesystem::path target = std::filesystem::read_symlink(
      "/proc/" + std::to_string(program) + "/fd/" + std::to_string(fd), failed);
  return failed ? "<closed>" : target.string();
}

// Closed standard descriptors are held by /dev/null for the whole run, so
// that none of the run's files takes their number.
TEST(Program, ClosedStandardDescriptorsAreHeldByDevNullInMidRun) {
  for (const DescriptorSetUp& setUp : kDescriptorSetUps) {
    if (!std::string(setUp.what).ends_with("closed")) continue;
    SCOPED_TRACE(setUp.what);
    for (int callers = 20000;; callers *= 4) {
      ASSERT_LE(callers, 1280000) << "every run ended before it could be looked at";
      ScratchBoard board;
      std::string log;
      for (int i = 0; i < callers; ++i) log += kCaller;
      board.write("Activity.001", log);
      bool midRun = false;
      std::vector<std::string> targets;
      RunOptions options;
      options.beforeStart = setUp.apply;
      options.whileRunning = [&](pid_t program) {
        midRun = stopInMidRun(program, board.path() / "WHO.TMP", 64 * 1024);
        for (int fd = 0; fd <= 2; ++fd) targets.push_back(descriptorTarget(program, fd));
        ::kill(program, SIGCONT);
      };
      ProgramResult result = board.run({"harbor"}, options);
      if (!midRun) continue;
      EXPECT_EQ(result.exitCode, 0);
      for (const std::string& target : targets) {
        EXPECT_FALSE(target.starts_with(board.path().string() + "/")) << target;
        EXPECT_NE(target, "<closed>");
      }
      break;
    }
  }
}

TEST(Program, HelpAndVersionThatCannotBeWrittenAreExit1) {
  struct Case {
    const char* what;
    std::function<void()> apply;
    const char* reason;
  } cases[] = {
      {"/dev/full", [] { onDevFull(1); }, "No space left on device"},
      {"a pipe with no reader", [] { pipeWithoutReader(1); }, "Broken pipe"},
  };
  for (const Case& c : cases) {
    for (const char* option : {"--help", "--version"}) {
      SCOPED_TRACE(std::string(option) + " to " + c.what);
      ScratchBoard board;
      RunOptions options;
      options.beforeStart = c.apply;
      ProgramResult result = board.run({option}, options);
      EXPECT_EQ(result.signal, 0);
      EXPECT_EQ(result.exitCode, 1);
      EXPECT_EQ(result.err, "voxmere: standard output: " + std::string(c.reason) + "\n");
      EXPECT_TRUE(board.names().empty());
    }
  }
}

// A run held still in mid-run (its new bulletin partly written) is sent
// `signalNumber`, then let go on. A log that was done before it could be held
// is tried again four times as long.
struct SignalledRun {
  ProgramResult result;
  std::string log;
  std::map<std::string, std::string> before;  // the folder before the run
  std::shared_ptr<ScratchBoard> board;        // null when no run could be held
};

SignalledRun runSignalledInMidRun(int signalNumber, const std::function<void()>& beforeStart) {
  for (int callers = 20000; callers <= 1280000; callers *= 4) {
    SignalledRun signalled;
    for (int i = 0; i < callers; ++i) signalled.log += kCaller;
    signalled.board = std::make_shared<ScratchBoard>();
    signalled.board->write("Activity.001", signalled.log);
    signalled.board->write("who.rip", "old bulletin");
    signalled.before = folderOf(*signalled.board);
    bool midRun = false;
    RunOptions options;
    options.beforeStart = beforeStart;
    options.whileRunning = [&](pid_t program) {
      midRun = stopInMidRun(program, signalled.board->path() / "WHO.TMP", 64 * 1024);
      ::kill(program, signalNumber);
      ::kill(program, SIGCONT);
    };
    signalled.result = signalled.board->run({"harbor", "light", "depot"}, options);
    if (midRun) return signalled;
  }
  ADD_FAILURE() << "every run ended before it could be held";
  return {};
}

// The folder after a run that was not disturbed: the log and the bulletin
// of a run of the same log left alone.
void expectUndisturbed(const SignalledRun& signalled) {
  ScratchBoard alone;
  alone.write("Activity.001", signalled.log);
  EXPECT_EQ(alone.run({"harbor", "light", "depot"}).exitCode, 0);
  EXPECT_TRUE(folderOf(*signalled.board) == folderOf(alone)) << "the folder of a run left alone";
}

struct SignalCase {
  int signal;
  bool endsTheRun;  // else ignored by the program
};

void PrintTo(const SignalCase& c, std::ostream* out) { *out << strsignal(c.signal); }

class SignalInMidRun : public testing::TestWithParam<SignalCase> {};

// A signal whose default is to end the process ends the run the way Ctrl-C
// does and leaves the folder as it was; ignored when the program started, it
// stays ignored. SIGPIPE and SIGXFSZ are ignored by the program itself.
TEST_P(SignalInMidRun, EndsTheRunLeavingTheFolderOrIsIgnored) {
  const SignalCase& c = GetParam();
#ifdef VOXMERE_UNDER_EMULATION
  // qemu-user keeps the host's last two real-time signals for itself, so an
  // emulated program is never sent SIGRTMAX - 1 or SIGRTMAX.
  if (c.signal >= SIGRTMAX - 1)
    GTEST_SKIP() << "qemu-user cannot deliver the last two real-time signals";
#endif
  SignalledRun signalled = runSignalledInMidRun(c.signal, nullptr);
  if (!signalled.board) return;
  EXPECT_EQ(signalled.result.signal, 0) << "the program ends itself";
  EXPECT_EQ(signalled.result.out, "");
  EXPECT_EQ(signalled.result.err, "");
  if (!c.endsTheRun) {
    EXPECT_EQ(signalled.result.exitCode, 0);
    expectUndisturbed(signalled);
    return;
  }
  EXPECT_EQ(signalled.result.exitCode, 128 + c.signal);
  EXPECT_TRUE(folderOf(*signalled.board) == signalled.before) << "the folder as it was";

  SCOPED_TRACE("ignored when the program started");
  const int signalNumber = c.signal;
  SignalledRun ignored =
      runSignalledInMidRun(signalNumber, [signalNumber] { ::signal(signalNumber, SIG_IGN); });
  if (!ignored.board) return;
  EXPECT_EQ(ignored.result.signal, 0);
  EXPECT_EQ(ignored.result.exitCode, 0);
  expectUndisturbed(ignored);
}

INSTANTIATE_TEST_SUITE_P(EverySignal, SignalInMidRun,
                         testing::Values(SignalCase{SIGHUP, true}, SignalCase{SIGINT, true},
                                         SignalCase{SIGQUIT, true}, SignalCase{SIGTERM, true},
                                         SignalCase{SIGUSR1, true}, SignalCase{SIGUSR2, true},
                                         SignalCase{SIGALRM, true}, SignalCase{SIGVTALRM, true},
                                         SignalCase{SIGPROF, true}, SignalCase{SIGXCPU, true},
                                         SignalCase{SIGIO, true}, SignalCase{SIGPWR, true},
                                         SignalCase{SIGSTKFLT, true}, SignalCase{SIGRTMIN, true},
                                         SignalCase{SIGRTMIN + 1, true}, SignalCase{SIGRTMAX, true},
                                         SignalCase{SIGPIPE, false}, SignalCase{SIGXFSZ, false}),
                         [](const testing::TestParamInfo<SignalCase>& info) {
                           const int number = info.param.signal;
                           if (number == SIGRTMAX) return std::string("RTMAX");
                           if (number >= SIGRTMIN)
                             return "RTMIN" + std::to_string(number - SIGRTMIN);
                           return std::string(sigabbrev_np(number));
                         });

// Under nohup SIGHUP was ignored when the program started, and stays so:
// a hangup in mid-run changes nothing.
TEST(Program, UnderNohupAHangupInMidRunIsIgnored) {
  for (int callers = 20000;; callers *= 4) {
    ASSERT_LE(callers, 1280000) << "every run ended before the hangup";
    ScratchBoard board;
    std::string log;
    for (int i = 0; i < callers; ++i) log += kCaller;
    board.write("Activity.001", log);
    board.write("WHO.RIP", "old bulletin");
    bool midRun = false;
    RunOptions options;
    options.program = "/bin/sh";
    options.whileRunning = [&](pid_t program) {
      midRun = stopInMidRun(program, board.path() / "WHO.TMP", 64 * 1024);
      ::kill(program, SIGHUP);
      ::kill(program, SIGCONT);
    };
    ProgramResult result = board.run(
        {"-c", "exec nohup \"$0\" \"$@\"", VOXMERE_BIN, "harbor", "light", "depot"}, options);
    if (!midRun) continue;
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(board.names(), (std::vector<std::string>{"Activity.001", "WHO.RIP"}));
    ScratchBoard undisturbed;
    undisturbed.write("Activity.001", log);
    ASSERT_EQ(undisturbed.run({"harbor", "light", "depot"}).exitCode, 0);
    const std::string written = board.read("WHO.RIP");
    EXPECT_TRUE(written == onDate(undisturbed.read("WHO.RIP"), dateWrittenBy(result, written)))
        << "the bulletin of a run left alone";
    break;
  }
}

}  // namespace
}  // namespace voxmere
