// Runs the built program in a scratch board directory, without a terminal.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace voxmere {

struct ProgramResult {
  int exitCode = -1;  // 128 + N when ended by signal N
  std::string out;
  std::string err;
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
  // terminal), standard input from /dev/null.
  ProgramResult run(const std::vector<std::string>& arguments) const;

 private:
  std::filesystem::path path_;
};

}  // namespace voxmere
