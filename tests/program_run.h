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
};

struct RunOptions {
  // Run as this user and group (the test process must be root).
  std::optional<uid_t> user;
  std::optional<gid_t> group;
  std::optional<mode_t> umask;  // the program's file mode creation mask
  std::string program;          // empty: the program under test
  // Called in the test process while the program runs, with its id.
  std::function<void(pid_t)> whileRunning;
};

class ScratchBoard {
 public:
  ScratchBoard();
  ~ScratchBoard();
  const std::filesystem::path& path() const { return path_; }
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
