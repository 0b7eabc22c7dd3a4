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

// The whole report of each error number, as the program writes it.
TEST(RunErrorReport, EveryNumberAsItsReportLine) {
  struct Case {
    int number;
    const char* report;
  } cases[] = {
      {5, "\r\nIllegal function call in module QUIL     at address 1A2B:00C3\r\n"},
      {6, "\r\nOverflow in module QUIL     at address 1A2B:00C3\r\n"},
      {7, "\r\nOut of memory in module QUIL     at address 1A2B:00C3\r\n"},
      {14, "\r\nOut of string space in module QUIL     at address 1A2B:00C3\r\n"},
      {52, "\r\nBad file name or number in module QUIL     at address 1A2B:00C3\r\n"},
      {53, "\r\nFile not found in module QUIL     at address 1A2B:00C3\r\n"},
      {54, "\r\nBad file mode in module QUIL     at address 1A2B:00C3\r\n"},
      {55, "\r\nFile already open in module QUIL     at address 1A2B:00C3\r\n"},
      {57, "\r\nDevice I/O error in module QUIL     at address 1A2B:00C3\r\n"},
      {61, "\r\nDisk full in module QUIL     at address 1A2B:00C3\r\n"},
      {62, "\r\nInput past end of file in module QUIL     at address 1A2B:00C3\r\n"},
      {67, "\r\nToo many files in module QUIL     at address 1A2B:00C3\r\n"},
      {70, "\r\nPermission denied in module QUIL     at address 1A2B:00C3\r\n"},
      {71, "\r\nDisk not ready in module QUIL     at address 1A2B:00C3\r\n"},
      {72, "\r\nDisk-media error in module QUIL     at address 1A2B:00C3\r\n"},
      {75, "\r\nPath/File access error in module QUIL     at address 1A2B:00C3\r\n"},
      {76, "\r\nPath not found in module QUIL     at address 1A2B:00C3\r\n"},
      {255, "\r\nUnprintable error in module QUIL     at address 1A2B:00C3\r\n"},
      {1, "\r\nUnprintable error in module QUIL     at address 1A2B:00C3\r\n"},
      {99, "\r\nUnprintable error in module QUIL     at address 1A2B:00C3\r\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(reportOf(static_cast<RunError>(c.number), {0x1A2B, 0x00C3}), c.report) << c.number;
  }
  EXPECT_EQ(reportOf(RunError::kDiskFull, {0xFFFF, 0}),
            "\r\nDisk full in module QUIL     at address FFFF:0000\r\n")
      << "the place in upper-case hexadecimal, four digits each";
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
