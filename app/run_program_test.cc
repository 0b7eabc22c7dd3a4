// A whole run in a real process over the real file system.
#include "app/run_program.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "runtime/posix_file_system.h"

namespace voxmere {
namespace {

namespace fs = std::filesystem;

// The real file system, whose second read fails as a broken device would.
class SecondReadFails final : public FileSystem {
 public:
  FileResult<std::string> findFile(const std::string& name) override {
    return real_.findFile(name);
  }
  FileResult<FileHandle> openForReading(const std::string& name) override {
    return real_.openForReading(name);
  }
  FileResult<FileHandle> openForReadingAndWriting(const std::string& name) override {
    return real_.openForReadingAndWriting(name);
  }
  FileResult<FileHandle> create(const std::string& name) override { return real_.create(name); }
  FileResult<size_t> read(FileHandle handle, char* buffer, size_t size) override {
    if (++reads_ == 2) return {0, FileFailure::kDeviceFailure};
    return real_.read(handle, buffer, size);
  }
  FileResult<size_t> write(FileHandle handle, const char* data, size_t size) override {
    return real_.write(handle, data, size);
  }
  FileResult<int64_t> size(FileHandle handle) override { return real_.size(handle); }
  FileFailure seek(FileHandle handle, int64_t offset) override {
    return real_.seek(handle, offset);
  }
  void close(FileHandle handle) override { real_.close(handle); }
  FileFailure remove(const std::string& name) override { return real_.remove(name); }

 private:
  PosixFileSystem real_;
  int reads_ = 0;
};

std::string contentsOf(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

// The report is the only output, the exit code is 255 and the bulletin keeps
// every line written before the error, those still buffered included.
TEST(RunProgram, AnErrorEndsARealProcessWithTheReportAndKeepsTheFile) {
  const fs::path dir = fs::temp_directory_path() / ("voxmere-run-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::string log;
  while (log.size() < 600) log += "08:05 JANE [V] - TOWN at 2400bps\r\n";  // two reads
  std::ofstream(dir / "ACTIVITY.001", std::ios::binary) << log;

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
    ::_exit(runProgram({"HARBOR", "LIGHT", "DEPOT"},
                       {.files = files,
                        .openScreen = [] { return std::make_unique<HeadlessScreen>(); },
                        .today = [] { return Text("12-22-2026"); }}));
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
  EXPECT_EQ(noticeText, "");
  const std::string bulletin = contentsOf(dir / "WHO.RIP");
  EXPECT_TRUE(bulletin.starts_with("\f\r\n!|1K\r\n")) << bulletin.substr(0, 40);
  EXPECT_EQ(std::count(bulletin.begin(), bulletin.end(), '\n'), 19) << "the preamble, whole";
  fs::remove_all(dir);
}

}  // namespace
}  // namespace voxmere
