// Whole runs over an in-memory board directory: the bulletin's bytes, the
// status lines, and how a run ends.
#include "app/generation.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <numeric>
#include <sstream>

#include "app/run_program.h"
#include "runtime/file_channels.h"
#include "runtime/interrupt.h"
#include "runtime/memory_file_system.h"
#include "runtime/scripted_interrupts.h"
#include "testing/in_process_run.h"
#include "testing/runtime_forms.h"

namespace voxmere {
namespace {

using namespace std::string_literals;

class RecordingScreen : public Screen {
 public:
  void createStatusWindow() override { calls.push_back("create"); }
  bool showStatusWindow() override {
    calls.push_back("show");
    return true;
  }
  void setStatusLine(StatusLine line, const Text& text) override {
    calls.push_back("Label" + std::to_string(static_cast<int>(line) + 4) + "=" + text);
  }
  void showMessageBox(const Text& message, std::string_view lineDetail) override {
    calls.push_back("box=" + message + "|" + std::string(lineDetail));
  }
  void shutDownWindows() override {}
  void errorKeyPrompt() override {}
  std::vector<std::string> calls;
};

// The bytes of the file at `path` in the source tree.
std::string sourceFile(const std::string& path) {
  std::ifstream file(std::string(VOXMERE_SOURCE_DIR) + "/" + path, std::ios::binary);
  std::stringstream bytes;
  bytes << file.rdbuf();
  EXPECT_FALSE(bytes.str().empty()) << "missing " << path;
  return bytes.str();
}

std::string readTestData(const std::string& name) { return sourceFile("app/testdata/" + name); }

std::string base36(int value) {
  const char* digits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  return {digits[value / 36], digits[value % 36]};
}

std::string crlf(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

// The bulletin for these table rows, by the paging rule: 19 rows on the
// first page, 18 (slots 2 to 19) on each later one, the rest on the last.
std::string expectedBulletin(const std::vector<std::string>& rows) {
  std::string preamble = readTestData("no_rows.rip");
  size_t at = 0;
  for (int line = 0; line < 19; ++line) at = preamble.find("\r\n", at) + 2;
  preamble.resize(at);

  std::string bulletin = preamble;
  std::vector<std::string> page(20);
  int slot = 0;
  auto pageBlock = [&] {
    std::vector<std::string> lines = {"!|B0U1QGQ71"};
    for (int k = 1; k <= 19; ++k)
      lines.push_back("!|@" + base36(33) + base36(64 + 10 * (k - 1)) + page[k]);
    return lines;
  };
  for (const std::string& row : rows) {
    page[++slot] = row;
    if (slot == 19) {
      auto lines = pageBlock();
      lines.push_back("!|1M005Q7PB88R1000000^M");
      lines.push_back("@PAUSE@");
      bulletin += crlf(lines);
      page.assign(20, "");
      slot = 1;
    }
  }
  auto lines = pageBlock();
  lines.push_back("!|1M005Q7PB88R1000000R^M");
  bulletin += crlf(lines) + crlf({"!|#", "!|#", "!|#"});
  return bulletin;
}

std::string callerLine(int i) {
  char line[80];
  std::snprintf(line, sizeof line, "%02d:%02d CALLER %03d [USER] - TOWN %03d at 14400 bps",
                i / 60 % 24, i % 60, i, i);
  return line;
}

std::string callerRow(int i) {
  char row[90];
  std::string number = std::to_string(1000 + i).substr(1);
  std::snprintf(row, sizeof row, "%02d:%02d  %-15s %-21s %-20s %-7s", i / 60 % 24, i % 60, "USER",
                ("CALLER " + number).c_str(), ("TOWN " + number).c_str(), "14400 ");
  return row;
}

class GenerationTest : public ::testing::Test {
 protected:
  InProcessRun run(const std::string& tail) { return runInProcess(files, tail, &screen); }
  InProcessRun runOnLog(const std::string& log, const std::string& tail = "harbor light depot") {
    files.addFile("Activity.001", log);
    return run(tail);
  }
  std::string bulletin() const { return files.contents("WHO.RIP").value_or("<no WHO.RIP>"); }

  MemoryFileSystem files;
  RecordingScreen screen;
};

TEST_F(GenerationTest, GoldenBulletins) {
  struct Case {
    const char* what;
    std::string log;
    const char* golden;
  } cases[] = {
      {"a log without rows", "Board up\r\n12:30 User logged off\r\n", "no_rows.rip"},
      {"an empty log", "", "no_rows.rip"},
      {"a log whose first byte is 0x1A",
       "\x1A"
       "08:05 A [B] - C at 2400bps\r\n",
       "no_rows.rip"},
      {"one row", "08:05 JANE Q PUBLIC [VISITOR] - SMALLTOWN, USA at 2400bps\r\n", "one_row.rip"},
      {"no final line end", "08:05 JANE Q PUBLIC [VISITOR] - SMALLTOWN, USA at 2400bps",
       "one_row.rip"},
      {"NUL bytes", "08:05 JANE Q\0 PUBLIC [VISI\0TOR] - SMALLTOWN, USA at 2400bps\r\n\0"s,
       "one_row.rip"},
      {"0x1A in mid-log",
       "08:05 JANE Q PUBLIC [VISITOR] - SMALLTOWN, USA at 2400bps\x1A"
       "\r\n09:00 EVENT\r\n",
       "one_row.rip"},
      {"an event and caller line", "21:00 EVENT RUNNER [SYSOP] - HOME at 33600bps\r\n",
       "event_and_caller.rip"},
      {"a malformed caller line is left out, its event row stays",
       "21:00 EVENT RUNNER [SYSOP] - HOME at 33600bps\r\n21:01 EVENT JOE [X - Y at 2400bps\r\n",
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    files = MemoryFileSystem();
    InProcessRun outcome = runOnLog(c.log);
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_EQ(outcome.output, "");
    if (c.golden) {
      EXPECT_EQ(bulletin(), readTestData(c.golden));
    }
  }
  EXPECT_EQ(bulletin(),
            expectedBulletin({
                "21:00  Computer        System Event Thanks   Main Operations      Local  ",
                "21:00  SYSOP           EVENT RUNNER          HOME                 33600  ",
                "21:01  Computer        System Event Thanks   Main Operations      Local  ",
            }));
}

TEST_F(GenerationTest, PageArithmetic) {
  for (int n : {1, 18, 19, 20, 36, 37, 38, 56}) {
    SCOPED_TRACE(n);
    files = MemoryFileSystem();
    std::string log;
    std::vector<std::string> rows;
    for (int i = 0; i < n; ++i) {
      log += callerLine(i) + "\r\n";
      rows.push_back(callerRow(i));
    }
    ASSERT_EQ(runOnLog(log).exitCode, 0);
    std::string written = bulletin();
    EXPECT_EQ(written, expectedBulletin(rows));
    int pages = n < 19 ? 0 : 1 + (n - 19) / 18;
    EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 19 + 22 * pages + 21 + 3);
  }
}

TEST_F(GenerationTest, StatusLinesFollowTheRun) {
  std::string log;
  for (int i = 0; i < 20; ++i) log += callerLine(i) + "\r\n";
  runOnLog(log);
  std::vector<std::string> expected = {
      "create", "show", "Label4=Creating Bulletin.......WHO.RIP",
      "Label5=Todays callers to HARBOR LIGHT DEPOT --- 12-22-2026"};
  for (int row = 1; row <= 20; ++row) {
    int shown = row <= 18 ? row : row - 18;  // after the 19th row of a page: 1
    expected.push_back("Label7=Working line  " + std::to_string(shown));
  }
  expected.push_back("Label6=WHO.RIP has been created...");
  expected.push_back("Label7=");
  EXPECT_EQ(screen.calls, expected);
}

TEST_F(GenerationTest, CallerTextCannotInjectRipCommands) {
  InProcessRun outcome = runOnLog(
      "08:05 EVIL|1M00000000000000000000^M! [\\U] - A\x01"
      "B at 2400bps\r\n",
      "b|o\\b!");
  ASSERT_EQ(outcome.exitCode, 0);
  std::string written = bulletin();
  EXPECT_NE(written.find("\r\n!|@0000Callers to B\\!O\\\\B\\!\r\n"), std::string::npos);
  const std::string row = "08:05  \\\\U" + std::string(14, ' ') +
                          "EVIL\\!1M00000000000000000000^M\\!   A B" + std::string(18, ' ') +
                          "2400   ";
  EXPECT_NE(written.find("\r\n!|@0X1S" + row + "\r\n"), std::string::npos);
  EXPECT_EQ(screen.calls[3], "Label5=Todays callers to B|O\\B! --- 12-22-2026")
      << "the status window shows the name as it is";
}

// The board expands "@" codes in every file it sends: none may come from
// the board name or a caller's text. After the title's and each row's fixed
// command, no "@" stands; each was written as the look-alike 0xA6.
TEST_F(GenerationTest, NoBoardCodeComesFromVariableText) {
  InProcessRun outcome = runOnLog(
      "08:05 @CLS@ [@PAUSE@] - @1F@TOWN at @0E@2400bps\r\n"
      "09:00 @EVENT@ at night\r\n"
      "09:01 J@NE [V] - T@WN at 9600bps@\r\n",
      "@cls@ harbor@");
  ASSERT_EQ(outcome.exitCode, 0);
  const std::string written = bulletin();
  EXPECT_NE(written.find("\r\n!|@0000Callers to \xA6"
                         "CLS\xA6 HARBOR\xA6\r\n"),
            std::string::npos);
  const std::string a = "\xA6";
  const std::string row = "08:05  " + a + "PAUSE" + a + std::string(9, ' ') + a + "CLS" + a +
                          std::string(17, ' ') + a + "1F" + a + "TOWN" + std::string(13, ' ') + a +
                          "0E" + a + "2400 ";
  EXPECT_NE(written.find("\r\n!|@0X1S" + row + "\r\n"), std::string::npos) << written;
  int titles = 0;
  int rowLines = 0;
  size_t at = 0;
  for (size_t end; (end = written.find("\r\n", at)) != std::string::npos; at = end + 2) {
    const std::string line = written.substr(at, end - at);
    size_t fixed = 0;
    if (line.starts_with("!|@0000Callers to ")) {
      fixed = std::string("!|@0000Callers to ").size();
      ++titles;
    } else if (line.starts_with("!|@0X")) {
      fixed = std::string("!|@0X1S").size();
      ++rowLines;
    } else {
      continue;
    }
    EXPECT_EQ(line.find('@', fixed), std::string::npos) << line;
  }
  EXPECT_EQ(titles, 1);
  EXPECT_EQ(rowLines, 19);
}

TEST_F(GenerationTest, StartupChecksTouchNothingAndTellFailureByTheExitCode) {
  files.addFile("WHO.RIP", "old bulletin");
  for (const char* tail : {"", "   "}) {
    InProcessRun outcome = run(tail);
    EXPECT_EQ(outcome.exitCode, 2) << "no board name";
    EXPECT_EQ(screen.calls.back(), "box=Please use following syntax: VOXMERE HARBOR LIGHT DEPOT|");
  }
  files.addDirectory("Activity.001");
  EXPECT_EQ(run("BOARD").exitCode, 1) << "no activity log";
  EXPECT_EQ(screen.calls.back(), "box=No Activity File Found.|(no ACTIVITY.001 in /srv/bbs)");
  EXPECT_EQ(std::count(screen.calls.begin(), screen.calls.end(), "show"), 0)
      << "the status window is never shown";
  EXPECT_EQ(bulletin(), "old bulletin");
  EXPECT_EQ(files.names(), (std::vector<std::string>{"Activity.001", "WHO.RIP"}));
  EXPECT_FALSE(files.folderLocked());
}

TEST_F(GenerationTest, TheOldBulletinIsReplacedWhateverItsLetterCase) {
  files.addFile("who.rip", "old bulletin");
  files.addFile("Who.Rip", "older bulletin");
  files.addLink("wHO.RIP", "../outside");
  files.addFile("WHO.TMP", "left by a killed run");
  files.addFile("ACTIVITY.001", "");
  InProcessRun outcome = run("HARBOR LIGHT DEPOT");
  ASSERT_EQ(outcome.exitCode, 0);
  EXPECT_EQ(bulletin(), readTestData("no_rows.rip"));
  EXPECT_EQ(files.names(), (std::vector<std::string>{"ACTIVITY.001", "WHO.RIP"}));
  EXPECT_FALSE(files.folderLocked()) << "the lock is given back";
}

TEST_F(GenerationTest, AReadOnlyOldBulletinOfAnyLetterCaseIsError75AndStays) {
  for (const char* name : {"WHO.RIP", "who.rip"}) {
    SCOPED_TRACE(name);
    files = MemoryFileSystem();
    files.addFile(name, "old bulletin", /*readOnly=*/true);
    InProcessRun outcome = runOnLog("08:05 A [B] - C at 2400bps\r\n");
    EXPECT_EQ(outcome.exitCode, 255);
    EXPECT_EQ(outcome.error(), 75);
    EXPECT_TRUE(
        outcome.output.starts_with("\r\nPath/File access error in module QUIL     at address "));
    EXPECT_EQ(outcome.notices, "voxmere: " + std::string(name) +
                                   ": read-only; make it writable (chmod u+w " + name +
                                   ") or remove it\n");
    EXPECT_EQ(files.contents(name), "old bulletin");
    EXPECT_EQ(files.names(), (std::vector<std::string>{"Activity.001", name}));
  }
}

TEST_F(GenerationTest, OddLinesAreLeftOutAndTheDayKeepsItsBulletin) {
  std::string log;
  std::vector<std::string> rows;
  for (int i = 0; i < 25; ++i) {
    log += callerLine(i) + "\r\n";
    rows.push_back(callerRow(i));
  }
  log += std::string(40000, 'x') + "\r\n";                                // line 26
  log += "08:05 " + std::string(32730, 'N') + " [U] - T at 2400bps\r\n";  // line 27
  log += "10:07 BOB - X [Y] at 300bps\r\n";                               // line 28
  log += callerLine(99) + "\r\n";
  rows.push_back(callerRow(99));
  InProcessRun outcome = runOnLog(log);
  EXPECT_EQ(outcome.exitCode, 0);
  EXPECT_EQ(outcome.output, "");
  EXPECT_EQ(bulletin(), expectedBulletin(rows));
  EXPECT_EQ(outcome.notices,
            "voxmere: Activity.001:26: left out: longer than 32,767 bytes\n"
            "voxmere: Activity.001:27: left out: its row would be longer than 32,767 bytes\n"
            "voxmere: Activity.001:28: left out: not a caller line of the expected shape\n"
            "voxmere: WHO.RIP: 26 rows on 2 pages; 3 lines of Activity.001 left out\n");
}

// Records the size of every read and write, by the name of the file.
class RecordingSizes : public MemoryFileSystem {
 public:
  FileResult<FileHandle> openForReading(const std::string& name) override {
    return named(MemoryFileSystem::openForReading(name), name);
  }
  FileResult<FileHandle> createNew(const std::string& name) override {
    return named(MemoryFileSystem::createNew(name), name);
  }
  FileResult<size_t> read(FileHandle handle, char* buffer, size_t size) override {
    sizes[names_[handle]].push_back(size);
    return MemoryFileSystem::read(handle, buffer, size);
  }
  FileResult<size_t> write(FileHandle handle, const char* data, size_t size) override {
    sizes[names_[handle]].push_back(size);
    return MemoryFileSystem::write(handle, data, size);
  }
  std::map<std::string, std::vector<size_t>> sizes;

 private:
  FileResult<FileHandle> named(FileResult<FileHandle> opened, const std::string& name) {
    if (opened.ok()) names_[opened.value] = name;
    return opened;
  }
  std::map<FileHandle, std::string> names_;
};

// The log is read and both files are written in blocks of 64 KiB, each
// file's last block the rest.
TEST(GenerationBlocks, TheLogAndBothFilesGoIn64KiBBlocks) {
  RecordingSizes files;
  std::string log;
  while (log.size() < 5 * 65536 + 1234)
    log += callerLine(static_cast<int>(log.size() % 1440)) + "\r\n";
  files.addFile("Activity.001", log);
  ASSERT_EQ(runInProcess(files, std::vector<std::string>{"--bbs", "HARBOR"}).exitCode, 0);
  ASSERT_EQ(files.sizes.size(), 3u);
  for (size_t size : files.sizes["Activity.001"]) EXPECT_EQ(size, 65536u) << "a read of the log";
  for (const auto& [temporary, name] : {std::pair{"WHO.TMP", "WHO.RIP"}, {"WHO.TMB", "WHO.BBS"}}) {
    SCOPED_TRACE(name);
    const std::vector<size_t>& writes = files.sizes[temporary];
    ASSERT_GE(writes.size(), 5u);
    for (size_t i = 0; i + 1 < writes.size(); ++i) EXPECT_EQ(writes[i], 65536u) << "write " << i;
    EXPECT_LE(writes.back(), 65536u);
    EXPECT_EQ(std::accumulate(writes.begin(), writes.end(), size_t{0}),
              files.contents(name).value_or("").size());
  }
}

// A line left out gives no row in WHO.BBS either: WHO.BBS holds the rows
// that WHO.RIP kept, and only those.
TEST_F(GenerationTest, ALineLeftOutGivesNoRowInWhoBbsEither) {
  std::string before;
  std::string after;
  for (int i = 0; i < 10; ++i) before += callerLine(i) + "\r\n";
  for (int i = 10; i < 20; ++i) after += callerLine(i) + "\r\n";
  const std::string rowTooLong = "08:05 " + std::string(32730, 'N') + " [U] - T at 2400bps\r\n";
  const std::string badShape = "10:07 BOB - X [Y] at 300bps\r\n";
  const std::vector<std::string> bbs = {"--bbs", "harbor light depot"};
  files.addFile("Activity.001", before + after);
  ASSERT_EQ(runInProcess(files, bbs).exitCode, 0);
  const std::string expectedRip = bulletin();
  const std::string expectedBbs = files.contents("WHO.BBS").value_or("<no WHO.BBS>");
  files = MemoryFileSystem();
  files.addFile("Activity.001", before + rowTooLong + badShape + after);
  InProcessRun outcome = runInProcess(files, bbs);
  EXPECT_EQ(outcome.exitCode, 0);
  EXPECT_EQ(outcome.notices,
            "voxmere: Activity.001:11: left out: its row would be longer than 32,767 bytes\n"
            "voxmere: Activity.001:12: left out: not a caller line of the expected shape\n");
  EXPECT_EQ(bulletin(), expectedRip);
  EXPECT_EQ(files.contents("WHO.BBS"), expectedBbs);
}

// A 0x1A in mid-log ends the reading there, as DOS's rule has it, and the
// rest is told in one line, with or without a terminal; the bulletin is that
// of the lines before it, and the run succeeds.
TEST_F(GenerationTest, A0x1AInMidLogIsToldInOneLine) {
  const std::string rest = "\r\n" + callerLine(3) + "\r\n";
  const std::string log = callerLine(1) + "\r\n" + callerLine(2) + "\x1A" + rest;
  const std::string told = "voxmere: ACTIVITY.001:2: the log ends at a 0x1A byte; " +
                           std::to_string(rest.size()) + " bytes after it are not read\n";
  files.addFile("ACTIVITY.001", log);
  InProcessRun onATerminal = run("HARBOR LIGHT DEPOT");
  EXPECT_EQ(onATerminal.exitCode, 0);
  EXPECT_EQ(onATerminal.notices, told + "voxmere: WHO.RIP: 2 rows on 1 page\n");
  EXPECT_EQ(bulletin(), expectedBulletin({callerRow(1), callerRow(2)}));
  InProcessRun fromCron = runInProcess(files, "HARBOR LIGHT DEPOT");
  EXPECT_EQ(fromCron.exitCode, 0);
  EXPECT_EQ(fromCron.notices, told);

  files = MemoryFileSystem();
  EXPECT_EQ(runOnLog(callerLine(1) + "\x1A"
                                     "x")
                .notices,
            "voxmere: Activity.001:1: the log ends at a 0x1A byte; 1 byte after it is not read\n"
            "voxmere: WHO.RIP: 1 row on 1 page\n");
}

TEST_F(GenerationTest, AtMostAHundredLeftOutLinesAreNamed) {
  std::string log;
  for (int i = 0; i < 250; ++i) log += "12:00 JOE [U - T at 2400bps\r\n";
  InProcessRun outcome = runOnLog(log);
  EXPECT_EQ(outcome.exitCode, 0);
  std::string expected;
  for (int line = 1; line <= 100; ++line) {
    expected += "voxmere: Activity.001:" + std::to_string(line) +
                ": left out: not a caller line of the expected shape\n";
  }
  expected += "voxmere: Activity.001: 150 more lines left out\n";
  expected += "voxmere: WHO.RIP: 0 rows on 1 page; 250 lines of Activity.001 left out\n";
  EXPECT_EQ(outcome.notices, expected);
}

// --hide leaves the sysop's own log-ons out of both files as if their lines
// were not there, event rows kept; the summary counts them.
TEST_F(GenerationTest, HiddenCallersLeaveNoRowAndNoGap) {
  const std::string board = sourceFile("examples/board/ACTIVITY.001");
  // The sysop's lines among the board's: before the first row, in the
  // middle, on a line that is an event too, one too long for a row (hidden,
  // so not left out), and at the end; and a caller whose name only starts
  // with the sysop's.
  const std::vector<std::pair<size_t, std::string>> sysopLines = {
      {0, "05:59 SYSOP [SYSOP] - HOME at 2400bps"},
      {20, "09:31  Sysop   [SYSOP] - HOME at 2400bps"},
      {21, "09:32 sysop [" + std::string(32730, 'S') + "] - HOME at 2400bps"},
      {22, "09:33 SYSOP [SYSOP] - EVENT ROOM at 2400bps"},
      {60, "23:59 SYSOP [SYSOP] - HOME at 2400bps"},
  };
  std::vector<std::string> lines;
  for (size_t start = 0; start < board.size();) {
    const size_t end = board.find("\r\n", start);
    lines.push_back(board.substr(start, end - start));
    start = end + 2;
  }
  std::string withSysop;
  std::string withoutSysop;
  for (size_t i = 0; i <= lines.size(); ++i) {
    for (const auto& [at, line] : sysopLines) {
      if (at != i) continue;
      withSysop += line + "\r\n";
      // What stays of it: the event row.
      if (line.find("EVENT") != std::string::npos) withoutSysop += "09:33 EVENT\r\n";
    }
    if (i == 30) withSysop += "11:40 SYSOPS FRIEND [USER] - HOME at 2400bps\r\n";
    if (i == 30) withoutSysop += "11:40 SYSOPS FRIEND [USER] - HOME at 2400bps\r\n";
    if (i == lines.size()) break;
    withSysop += lines[i] + "\r\n";
    withoutSysop += lines[i] + "\r\n";
  }

  files.addFile("Activity.001", withoutSysop);
  ASSERT_EQ(runInProcess(files, std::vector<std::string>{"--bbs", "HARBOR"}, &screen).exitCode, 0);
  const std::string rip = bulletin();
  const std::string bbs = *files.contents("WHO.BBS");

  for (const std::vector<std::string>& hide :
       {std::vector<std::string>{"--hide", " sysop "}, {"--hide", "NOBODY", "--hide", "Sysop"}}) {
    files = MemoryFileSystem();
    files.addFile("Activity.001", withSysop);
    InProcessRun outcome = runInProcess(
        files,
        [&] {
          std::vector<std::string> arguments = hide;
          arguments.insert(arguments.end(), {"--bbs", "HARBOR"});
          return arguments;
        }(),
        &screen);
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_EQ(outcome.notices,
              "voxmere: WHO.RIP and WHO.BBS: 45 rows on 3 pages; 5 log-ons hidden\n");
    EXPECT_EQ(bulletin(), rip);
    EXPECT_EQ(files.contents("WHO.BBS"), bbs);
  }

  // One log-on, or none, hidden; a name typed in UTF-8 is taken into the
  // code page as the board name is.
  files = MemoryFileSystem();
  files.addFile("Activity.001",
                "08:00 m\x9Aller [V] - T at 2400bps\r\n08:01 ANN [V] - T at 2400bps\r\n");
  EXPECT_EQ(runInProcess(files, {"--hide", "M\xC3\x9CLLER", "HARBOR"}, &screen, true).notices,
            "voxmere: WHO.RIP: 1 row on 1 page; 1 log-on hidden\n");
  EXPECT_EQ(runInProcess(files, {"--hide", "MULLER", "HARBOR"}, &screen, true).notices,
            "voxmere: WHO.RIP: 2 rows on 1 page; 0 log-ons hidden\n");
  InProcessRun lacking = runInProcess(files, {"--hide", "\xE2\x82\xAC", "HARBOR"}, &screen, true);
  EXPECT_EQ(lacking.exitCode, 2);
  EXPECT_EQ(lacking.notices,
            "voxmere: the name after --hide holds '\xE2\x82\xAC' (U+20AC), which code page 437 "
            "lacks; leave it out\n");
}

// With --bbs the same pass over the log writes WHO.BBS beside WHO.RIP, and
// the summary names both.
TEST_F(GenerationTest, WhoBbsBesideWhoRip) {
  files.addFile("ACTIVITY.001", sourceFile("examples/board/ACTIVITY.001"));
  files.addFile("who.bbs", "the sysop's own, in another letter case");
  InProcessRun outcome =
      runInProcess(files, std::vector<std::string>{"--bbs", "harbor light depot"}, &screen);
  EXPECT_EQ(outcome.exitCode, 0);
  EXPECT_EQ(outcome.notices, "voxmere: WHO.RIP and WHO.BBS: 43 rows on 3 pages\n");
  EXPECT_EQ(files.contents("WHO.BBS"), sourceFile("bulletin/testdata/example_board.bbs"));
  EXPECT_EQ(files.names(), (std::vector<std::string>{"ACTIVITY.001", "WHO.BBS", "WHO.RIP"}));
  EXPECT_EQ(files.openHandles(), 0);
}

// A WHO.BBS whose rename failed stands in the line that says why,
// not in the summary.
TEST_F(GenerationTest, TheSummaryNamesOnlyTheFilesPutInPlace) {
  files.addFile("Activity.001", callerLine(1) + "\r\n");
  files.addFile("WHO.BBS", "the old WHO.BBS");
  files.failCall(FileCall::kRename, FileFailure::kAccessRefused, 2);
  InProcessRun outcome =
      runInProcess(files, std::vector<std::string>{"--bbs", "harbor light depot"}, &screen);
  EXPECT_EQ(outcome.exitCode, 0);
  EXPECT_EQ(
      outcome.notices,
      "voxmere: WHO.BBS: Permission denied; not replaced; make the folder /srv/bbs writable for "
      "this user, then run again\n"
      "voxmere: WHO.RIP: 1 row on 1 page\n");
  EXPECT_EQ(files.contents("WHO.BBS"), "the old WHO.BBS");
}

// Keeps the window's title past the end of the run that owns the screen.
class TitleKeepingScreen : public RecordingScreen {
 public:
  explicit TitleKeepingScreen(std::string& title) : title_(title) {}
  void setStatusLine(StatusLine line, const Text& text) override {
    if (line == StatusLine::kTitle) title_ = text;
  }

 private:
  std::string& title_;
};

// The clock passes midnight while a run works: it is read once, before
// anything is written, and the window's title, WHO.RIP and WHO.BBS show the
// date of that reading.
TEST(GenerationDate, ARunAcrossMidnightShowsOneDate) {
  MemoryFileSystem files;
  files.addFile("Activity.001", callerLine(1) + "\r\n" + callerLine(2) + "\r\n");
  int readings = 0;
  bool writtenBeforeTheReading = false;
  auto clock = [&] {
    if (files.contents("WHO.TMP") || files.contents("WHO.TMB")) writtenBeforeTheReading = true;
    return ++readings == 1 ? localTime(2026, 12, 22, 23, 59, 59) : localTime(2026, 12, 23, 0, 0, 1);
  };
  std::string title;
  const ScriptedInterrupts noSignal;
  const int exitCode = runProgram(
      {"--bbs", "HARBOR"},
      {.files = files,
       .interrupts = noSignal,
       .openScreen = [&](const Interrupts&) { return std::make_unique<TitleKeepingScreen>(title); },
       .clock = clock});
  ASSERT_EQ(exitCode, 0);
  EXPECT_EQ(readings, 1);
  EXPECT_FALSE(writtenBeforeTheReading);
  EXPECT_EQ(title, "Todays callers to HARBOR --- 12-22-2026");
  const std::string rip = files.contents("WHO.RIP").value_or("");
  EXPECT_NE(rip.find("\r\n!|@CP0012-22-2026\r\n"), std::string::npos);
  const std::string bbs = files.contents("WHO.BBS").value_or("");
  EXPECT_EQ(bbs.substr(0, bbs.find("\r\n")),
            "@CLS@@0E@Callers to HARBOR" + std::string(45, ' ') + " 12-22-2026@07@");
}

// Cron mails many programs' output at once: every line names the program,
// and the log goes by the name it has in the folder.
TEST_F(GenerationTest, NoticesNameTheProgramAndTheLogAsFound) {
  for (const char* logName : {"ACTIVITY.001", "activity.001"}) {
    SCOPED_TRACE(logName);
    files = MemoryFileSystem();
    files.addFile(logName, callerLine(1) + "\r\n12:00 JOE [U - T at 2400bps\r\n" +
                               std::string(32768, 'x') + "\r\n");
    InProcessRun outcome = run("HARBOR");
    EXPECT_EQ(outcome.exitCode, 0);
    const std::string name = logName;
    EXPECT_EQ(outcome.notices,
              "voxmere: " + name + ":2: left out: not a caller line of the expected shape\n" +
                  "voxmere: " + name + ":3: left out: longer than 32,767 bytes\n" +
                  "voxmere: WHO.RIP: 1 row on 1 page; 2 lines of " + name + " left out\n");
  }
}

TEST_F(GenerationTest, TheSummaryIsForAShownWindowOnly) {
  std::string log;
  for (int i = 0; i < 19; ++i) log += callerLine(i) + "\r\n";
  EXPECT_EQ(runOnLog(log).notices, "voxmere: WHO.RIP: 19 rows on 2 pages\n");
  files = MemoryFileSystem();
  EXPECT_EQ(runOnLog(callerLine(1) + "\r\n").notices, "voxmere: WHO.RIP: 1 row on 1 page\n");
  files = MemoryFileSystem();
  files.addFile("Activity.001", log);
  EXPECT_EQ(runInProcess(files, "HARBOR LIGHT DEPOT").notices, "")
      << "without a terminal a run that succeeds is silent";
}

TEST(LeftOutLines, NumbersPast32BitsAreWrittenWhole) {
  LeftOutLines leftOut;
  leftOut.add(int64_t{1} << 31, LeftOutReason::kLineTooLong);
  leftOut.add((int64_t{1} << 32) + 5, LeftOutReason::kNotCallerShape);
  const int fd = ::memfd_create("notices", MFD_CLOEXEC);
  ASSERT_GE(fd, 0);
  leftOut.report(fd);
  char written[256] = {};
  ASSERT_GT(::pread(fd, written, sizeof written - 1, 0), 0);
  ::close(fd);
  EXPECT_EQ(
      std::string(written),
      "voxmere: Activity.001:2147483648: left out: longer than 32,767 bytes\n"
      "voxmere: Activity.001:4294967301: left out: not a caller line of the expected shape\n");
}

TEST_F(GenerationTest, OneLeftOutLineIsNamedInTheSingular) {
  EXPECT_EQ(runOnLog(callerLine(1) + "\r\n12:00 JOE [U - T at 2400bps\r\n").notices,
            "voxmere: Activity.001:2: left out: not a caller line of the expected shape\n"
            "voxmere: WHO.RIP: 1 row on 1 page; 1 line of Activity.001 left out\n");
}

// Raises SIGINT once the progress line shows the first row; counts the rows
// it is shown.
class InterruptingScreen : public RecordingScreen {
 public:
  void setStatusLine(StatusLine line, const Text& text) override {
    RecordingScreen::setStatusLine(line, text);
    if (line == StatusLine::kProgress && !text.empty() && ++rowsShown == 1) ::raise(SIGINT);
  }
  int rowsShown = 0;
};

// A signal stops the run before the next log line: the row that was being
// added when it came is the last. In a process of its own, as a signal once
// taken stays pending.
TEST(GenerationSignal, StopsTheRunBeforeTheNextLogLine) {
  auto runAndExit = [] {
    installInterruptHandlers();
    MemoryFileSystem files;
    std::string log;
    for (int i = 0; i < 5; ++i) log += callerLine(i) + "\r\n";
    files.addFile("Activity.001", log);
    files.addFile("WHO.RIP", "yesterday");
    InterruptingScreen screen;
    InProcessRun outcome = runInProcess(files, "HARBOR", &screen);
    const bool asBefore = files.names() == std::vector<std::string>{"Activity.001", "WHO.RIP"} &&
                          files.contents("WHO.RIP") == "yesterday";
    if (!asBefore || screen.rowsShown != 1 || !outcome.output.empty()) {
      std::fprintf(stderr, "rows %d, folder as before %d, report '%s'\n", screen.rowsShown,
                   asBefore, outcome.output.c_str());
      std::_Exit(99);
    }
    std::_Exit(outcome.exitCode);
  };
  EXPECT_EXIT(runAndExit(), testing::ExitedWithCode(128 + SIGINT), "");
}

// The in-memory file system raising SIGINT as it closes the log, after its
// last line was read.
class SignalAtTheLogsClose : public MemoryFileSystem {
 public:
  void close(FileHandle handle) override {
    MemoryFileSystem::close(handle);
    if (callCount(FileCall::kClose) == 1) ::raise(SIGINT);
  }
};

// A signal that comes after the last log line, while the bulletin's last
// lines are written, ends the run before its flush to the disk, which can
// take long.
TEST(GenerationSignal, AfterTheLastLineSavesTheFlushToTheDisk) {
  auto runAndExit = [] {
    installInterruptHandlers();
    SignalAtTheLogsClose files;
    files.addFile("Activity.001", callerLine(1) + "\r\n");
    InProcessRun outcome = runInProcess(files, "HARBOR");
    if (files.callCount(FileCall::kFlushToDisk) != 0 ||
        files.names() != std::vector<std::string>{"Activity.001"}) {
      std::fprintf(stderr, "flushed %d times\n", files.callCount(FileCall::kFlushToDisk));
      std::_Exit(99);
    }
    std::_Exit(outcome.exitCode);
  };
  EXPECT_EXIT(runAndExit(), testing::ExitedWithCode(128 + SIGINT), "");
}

// The in-memory file system raising SIGINT while the start-up check looks
// for the log, with another run holding the folder's lock.
class SignalDuringTheStartUpCheck : public MemoryFileSystem {
 public:
  FileResult<std::string> findFile(const std::string& name) override {
    ::raise(SIGINT);
    return MemoryFileSystem::findFile(name);
  }
};

// A signal that came during the start-up checks ends the run before it asks
// for the folder's lock, so it never waits for another run.
TEST(GenerationSignal, DuringTheStartUpChecksEndsTheRunBeforeTheLock) {
  auto runAndExit = [] {
    installInterruptHandlers();
    SignalDuringTheStartUpCheck files;
    files.addFile("Activity.001", callerLine(1) + "\r\n");
    files.lockElsewhere();
    InProcessRun outcome = runInProcess(files, "HARBOR");
    if (files.callCount(FileCall::kLockFolder) != 0 || !outcome.notices.empty()) {
      std::fprintf(stderr, "asked for the lock %d times; notices '%s'\n",
                   files.callCount(FileCall::kLockFolder), outcome.notices.c_str());
      std::_Exit(99);
    }
    std::_Exit(outcome.exitCode);
  };
  EXPECT_EXIT(runAndExit(), testing::ExitedWithCode(128 + SIGINT), "");
}

TEST_F(GenerationTest, UnixAndOldMacLineEndsGiveTheSameBulletin) {
  std::string crlf;
  for (int i = 0; i < 43; ++i) crlf += callerLine(i) + (i % 7 == 3 ? "\r\n\r\n" : "\r\n");
  auto with = [&](const std::string& end) {
    std::string log = crlf;
    for (size_t at = 0; (at = log.find("\r\n", at)) != std::string::npos; at += end.size()) {
      log.replace(at, 2, end);
    }
    files = MemoryFileSystem();
    EXPECT_EQ(runOnLog(log).exitCode, 0);
    return bulletin();
  };
  const std::string expected = with("\r\n");
  ASSERT_NE(expected.find("@PAUSE@\r\n", expected.find("@PAUSE@") + 1), std::string::npos)
      << "two full pages";
  EXPECT_EQ(with("\n"), expected) << "LF only";
  EXPECT_EQ(with("\r"), expected) << "CR only";
  EXPECT_EQ(with("\n\r"), expected) << "LF CR";
}

TEST_F(GenerationTest, AnOldBulletinThatCannotBeRemovedIsToldAndTheNewOneStands) {
  files.addFile("who.rip", "old");
  files.failCall(FileCall::kRemoveEntry, FileFailure::kSharingViolation, 2);  // after WHO.TMP's
  InProcessRun outcome = runOnLog("");
  EXPECT_EQ(outcome.exitCode, 0);
  EXPECT_EQ(bulletin(), readTestData("no_rows.rip"));
  EXPECT_EQ(files.contents("who.rip"), "old");
  EXPECT_EQ(outcome.notices,
            "voxmere: who.rip: Device or resource busy; remove it by hand\n"
            "voxmere: WHO.RIP: 0 rows on 1 page\n");
}

TEST_F(GenerationTest, AFolderThatCannotBeFlushedIsToldUnlessItCannotBeAtAll) {
  files.failCall(FileCall::kFlushFolder, FileFailure::kDeviceFailure);
  EXPECT_EQ(runOnLog("").notices,
            "voxmere: /srv/bbs: Input/output error while flushing the folder to disk; run sync\n"
            "voxmere: WHO.RIP: 0 rows on 1 page\n");
  files = MemoryFileSystem();
  files.failCall(FileCall::kFlushFolder, FileError{FileFailure::kDeviceFailure, EINVAL});
  EXPECT_EQ(runOnLog("").notices, "voxmere: WHO.RIP: 0 rows on 1 page\n");
  EXPECT_EQ(bulletin(), readTestData("no_rows.rip"));
}

TEST_F(GenerationTest, AFailureBeforeTheRenameLeavesTheFolderAsItWas) {
  std::string log;
  for (int i = 0; log.size() < kChannelBufferSize + 1000; ++i) {
    log += callerLine(i) + "\r\n";  // the second read in mid-log
  }
  files.addFile("WHO.RIP", "yesterday");
  files.addFile("Activity.001", log);
  files.failCall(FileCall::kRead, FileFailure::kDeviceFailure, 2);
  InProcessRun outcome = run("HARBOR LIGHT DEPOT");
  EXPECT_EQ(outcome.exitCode, 255);
  EXPECT_EQ(outcome.error(), 57);
  EXPECT_EQ(outcome.notices,
            "voxmere: Activity.001: Input/output error; the disk's errors are in the system's log "
            "(dmesg)\n");
  EXPECT_EQ(files.names(), (std::vector<std::string>{"Activity.001", "WHO.RIP"}));
  EXPECT_EQ(bulletin(), "yesterday");
  EXPECT_EQ(files.openHandles(), 0);
  EXPECT_FALSE(files.folderLocked());
}

// The lines left out before a failure are named after its report too.
TEST_F(GenerationTest, AFailureStillNamesTheLinesLeftOutBeforeIt) {
  std::string log = "12:00 JOE [U - T at 2400bps\r\n";
  for (int i = 0; log.size() < kChannelBufferSize + 1000; ++i) log += callerLine(i) + "\r\n";
  files.addFile("Activity.001", log);
  files.failCall(FileCall::kRead, FileFailure::kDeviceFailure, 2);
  InProcessRun outcome = run("HARBOR LIGHT DEPOT");
  EXPECT_EQ(outcome.error(), 57);
  EXPECT_EQ(outcome.notices,
            "voxmere: Activity.001: Input/output error; the disk's errors are in the system's log "
            "(dmesg)\n"
            "voxmere: Activity.001:1: left out: not a caller line of the expected shape\n");
}

TEST_F(GenerationTest, RunsTakeTurnsInAFolder) {
  files.lockElsewhere();
  InProcessRun waited = runOnLog("");
  EXPECT_EQ(waited.exitCode, 0);
  EXPECT_EQ(waited.notices,
            "voxmere: waiting for another run in /srv/bbs\nvoxmere: WHO.RIP: 0 rows on 1 page\n");

  files = MemoryFileSystem();
  files.refuseLocks();
  files.addFile("WHO.TMP", "another run's, maybe");
  InProcessRun unlocked = runOnLog("");
  EXPECT_EQ(unlocked.exitCode, 255) << "without the lock a WHO.TMP is not known to be stale";
  EXPECT_EQ(unlocked.notices,
            "voxmere: /srv/bbs cannot be locked; going on without waiting for other runs (keep "
            "runs there from overlapping)\n"
            "voxmere: WHO.TMP: File exists; remove it if no other run is writing it, then run "
            "again\n");
  EXPECT_EQ(files.contents("WHO.TMP"), "another run's, maybe");
}

}  // namespace
}  // namespace voxmere
