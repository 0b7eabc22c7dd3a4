#include "runtime/run_error.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

namespace voxmere {
namespace {

std::string reportOf(RunError error, ErrorPlace place) {
  int pipeEnds[2];
  EXPECT_EQ(::pipe(pipeEnds), 0);
  writeRunErrorReport(pipeEnds[1], error, place);
  ::close(pipeEnds[1]);
  std::string report;
  char buffer[256];
  for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;) report.append(buffer, n);
  ::close(pipeEnds[0]);
  return report;
}

TEST(RunErrorReport, ExactBytes) {
  EXPECT_EQ(reportOf(RunError::kInputPastEndOfFile, {0x1A2B, 0x00C3}),
            "\r\nInput past end of file in module QUIL     at address 1A2B:00C3\r\n");
  EXPECT_EQ(reportOf(RunError::kPathFileAccessError, {0xFFFF, 0}),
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
  for (const Case& c : cases) {
    EXPECT_EQ(runErrorMessage(static_cast<RunError>(c.number)), c.message) << c.number;
  }
}

TEST(RunErrorReport, PlaceNamesTheSourceFileAndLine) {
  ErrorPlace here = ErrorPlace::of(SourcePlace::current());
  ErrorPlace next = ErrorPlace::of(SourcePlace::current());
  EXPECT_EQ(here.file, next.file);
  EXPECT_EQ(next.line, here.line + 1);
}

TEST(RaiseRunError, ThrowsTheErrorAndItsPlace) {
  const ErrorPlace here = ErrorPlace::of(SourcePlace::current());
  try {
    raiseRunError(RunError::kDiskFull);
  } catch (const RaisedRunError& raised) {
    EXPECT_EQ(raised.error, RunError::kDiskFull);
    EXPECT_EQ(raised.place, (ErrorPlace{here.file, static_cast<uint16_t>(here.line + 2)}))
        << "the place of the raising line";
    return;
  }
  ADD_FAILURE() << "nothing was raised";
}

}  // namespace
}  // namespace voxmere
