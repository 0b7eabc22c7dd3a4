// Runs the built program in a scratch board directory, without a terminal.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace voxmere {

struct ProgramResult {
  int exitCode = -1;  // 128 + N when ended by signal N
  std::string out;
  std::string err;
  int signal = 0;  // the signal that killed it, 0 when it exited
  // The date (MM-DD-YYYY) as the run started and as it ended: the two may
  // differ, the clock passing midnight while it ran.
  std::string dateAtStart;
  std::string dateAtEnd;
};

struct RunOptions {
  // Run as this user and group (the test process must be root).
  std::optional<uid_t> user;
  std::optional<gid_t> group;
  std::optional<mode_t> umask;  // the program's file mode creation mask
  std::string program;          // empty: the program under test
  // Called in the test process while the program runs, with its id.
  std::function<void(pid_t)> whileRunning;
  // Called in the program's process just before it starts, its standard
  // descriptors and folder set: to close or replace descriptors.
  std::function<void()> beforeStart;
};

// Waits until `file` (the program's new bulletin, say) has `bytes` bytes,
// then stops the program with SIGSTOP: true when it is stopped with `file`
// still there, so that a signal sent now comes in the middle of the run;
// false when the run ended, or got past the file, first.
bool stopInMidRun(pid_t program, const std::filesystem::path& file, uintmax_t bytes);

// Bulletins made at different times differ in their date alone: a test
// compares what a run wrote with a bulletin made earlier (or a golden one)
// on the date that run wrote.

// The date that `bulletin`, a WHO.RIP or WHO.BBS that `run` wrote, shows
// (in WHO.BBS on every page); a test failure unless it is a date the run
// saw.
std::string dateWrittenBy(const ProgramResult& run, const std::string& bulletin);
// `bulletin`, a WHO.RIP or WHO.BBS, as made on `date` (MM-DD-YYYY).
std::string onDate(std::string bulletin, const std::string& date);
// The bytes of the file at `path` in the source tree; a test failure when
// it is missing or empty.
std::string sourceFile(const std::string& path);
// A golden bulletin of app/testdata as made on `date`.
std::string goldenOn(const std::string& name, const std::string& date);

// An activity log of `count` caller lines, each caller numbered in the
// name and the town.
std::string numberedCallerLines(int count);

class ScratchBoard {
 public:
  ScratchBoard();
  ~ScratchBoard();
  const std::filesystem::path& path() const { return path_; }
  // `text` with each FOLDER in it replaced by the folder's full path, as
  // the program names it in its notices.
  std::string inFolder(std::string text) const;
  void write(const std::string& name, const std::string& bytes) const;
  // The file's bytes, or "<missing>".
  std::string read(const std::string& name) const;
  // Every entry's name, sorted.
  std::vector<std::string> names() const;

  // Runs the program here in a new session (so it has no controlling
  // terminal), standard input from /dev/null. Runs may overlap: one may be
  // started from another's whileRunning.
  ProgramResult run(const std::vector<std::string>& arguments) const;
  ProgramResult run(const std::vector<std::string>& arguments, const RunOptions& options) const;

 private:
  std::filesystem::path path_;
};

}  // namespace voxmere
