#include "runtime/run_error.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "runtime/text_file.h"

namespace voxmere {
namespace {

std::string reportOf(int number, ErrorPlace place) {
  int pipeEnds[2];
  EXPECT_EQ(::pipe(pipeEnds), 0);
  writeRunErrorReport(pipeEnds[1], number, place);
  ::close(pipeEnds[1]);
  std::string report;
  char buffer[256];
  for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;) report.append(buffer, n);
  ::close(pipeEnds[0]);
  return report;
}

TEST(RunErrorReport, ExactBytes) {
  EXPECT_EQ(reportOf(62, {0x1A2B, 0x00C3}),
            "\r\nInput past end of file in module QUIL     at address 1A2B:00C3\r\n");
  EXPECT_EQ(reportOf(75, {0xFFFF, 0}),
            "\r\nPath/File access error in module QUIL     at address FFFF:0000\r\n");
}

TEST(RunErrorReport, MessageTable) {
  struct Case {
    int number;
    const char* message;
  } cases[] = {
      {5, "Illegal function call"},
      {6, "Overflow"},
      {7, "Out of memory"},
      {14, "Out of string space"},
      {52, "Bad file name or number"},
      {53, "File not found"},
      {54, "Bad file mode"},
      {55, "File already open"},
      {57, "Device I/O error"},
      {61, "Disk full"},
      {62, "Input past end of file"},
      {67, "Too many files"},
      {70, "Permission denied"},
      {71, "Disk not ready"},
      {72, "Disk-media error"},
      {75, "Path/File access error"},
      {76, "Path not found"},
      {255, "Unprintable error"},
      {1, "Unprintable error"},
      {99, "Unprintable error"},
  };
  for (const Case& c : cases) EXPECT_EQ(runErrorMessage(c.number), c.message) << c.number;
}

TEST(RunErrorReport, PlaceNamesTheSourceFileAndLine) {
  ErrorPlace here = ErrorPlace::of(std::source_location::current());
  ErrorPlace next = ErrorPlace::of(std::source_location::current());
  EXPECT_EQ(here.file, next.file);
  EXPECT_EQ(next.line, here.line + 1);
}

// A real process: lines written, then an error. The report is the only
// output, the exit code is 255 and the file keeps every line.
TEST(RaiseRunError, EndsTheProcessWithTheReportAndKeepsTheFile) {
  auto dir =
      std::filesystem::temp_directory_path() / ("voxmere-raise-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  int output[2];
  ASSERT_EQ(::pipe(output), 0);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::dup2(output[1], STDOUT_FILENO);
    ::close(output[0]);
    if (::chdir(dir.c_str()) != 0) std::_Exit(3);
    openFile("Who.rip", 2, FileMode::kAppend);
    writeLine(2, "first");
    writeLine(2, "second");
    raiseRunError(57);
  }
  ::close(output[1]);
  std::string report;
  char buffer[256];
  for (ssize_t n; (n = ::read(output[0], buffer, sizeof buffer)) > 0;) report.append(buffer, n);
  ::close(output[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 255);
  EXPECT_TRUE(report.starts_with("\r\nDevice I/O error in module QUIL     at address "));
  EXPECT_EQ(report.size(),
            std::string("\r\nDevice I/O error in module QUIL     at address ").size() + 11);
  std::ifstream written(dir / "WHO.RIP", std::ios::binary);
  std::stringstream bytes;
  bytes << written.rdbuf();
  EXPECT_EQ(bytes.str(), "first\r\nsecond\r\n");
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace voxmere
