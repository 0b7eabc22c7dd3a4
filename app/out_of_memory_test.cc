// A new text that cannot get memory is error 14, and its report is written
// all the same. This binary replaces the global allocation functions so a
// test can make them fail.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <new>

#include "activity/log_parser.h"
#include "bulletin/rip_writer.h"
#include "runtime/memory_file_system.h"
#include "runtime/run_error.h"
#include "runtime/text.h"

namespace {
bool failAllocations = false;
}

void* operator new(std::size_t size) {
  if (failAllocations) throw std::bad_alloc();
  if (void* memory = std::malloc(size ? size : 1)) return memory;
  throw std::bad_alloc();
}
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }

namespace voxmere {
namespace {

TEST(OutOfMemory, ANewTextIsError14) {
  const Text a(40, 'a');
  const Text b(40, 'b');
  Text variable(20, 'v');
  MemoryFileSystem files;
  FileChannels channels(files);
  channels.openFile("WHO.TMP", 2, FileMode::kAppend);
  RipWriter writer(channels, 2, "HARBOR", "12-22-2026");
  const Text security(40, 's'), name(40, 'n'), location(20, 'l'), baud(7, 'b');
  const RowFields fields{"12:00", security, name, location, baud};
  struct Case {
    const char* what;
    std::function<void()> make;
  } cases[] = {
      {"join", [&] { textConcat(a, b); }},
      {"append", [&] { textAppend(variable, a); }},
      {"composed row", [&] { writer.addRow(fields); }},
  };
  const int report = ::memfd_create("report", MFD_CLOEXEC);
  ASSERT_GE(report, 0);
  for (const Case& c : cases) {
    RunError error{};
    int truncated = -1;
    failAllocations = true;
    try {
      c.make();
    } catch (const RaisedRunError& raised) {
      error = raised.error;
      truncated = ::ftruncate(report, 0);
      ::lseek(report, 0, SEEK_SET);
      writeRunErrorReport(report, raised.error, raised.place);  // memory still fails
    }
    failAllocations = false;
    EXPECT_EQ(error, RunError::kOutOfStringSpace) << c.what;
    ASSERT_EQ(truncated, 0) << c.what;
    char written[128] = {};
    ASSERT_GT(::pread(report, written, sizeof written - 1, 0), 0);
    EXPECT_TRUE(std::string_view(written).starts_with("\r\nOut of string space in module QUIL "))
        << c.what;
  }
  ::close(report);
}

}  // namespace
}  // namespace voxmere
