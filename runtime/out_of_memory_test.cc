// Texts that cannot get memory are error 14. This binary replaces the global
// allocation functions so a test can make them fail.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "app/end_run.h"
#include "runtime/run_ending.h"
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
  struct Case {
    const char* what;
    std::function<void()> make;
  } cases[] = {
      {"join", [&] { textConcat(a, b); }},
      {"append", [&] { textAppend(variable, a); }},
      {"cut", [&] { textMid(a, 2, 30); }},
      {"left", [&] { textLeft(b, 30); }},
  };
  for (const Case& c : cases) {
    RunOutcome outcome = runCatchingEnd([&] {
      // The end of the run gives memory back before anything else needs it.
      registerEndAction([] { failAllocations = false; });
      failAllocations = true;
      c.make();
      failAllocations = false;
    });
    failAllocations = false;
    EXPECT_EQ(outcome.error, 14) << c.what;
    EXPECT_TRUE(outcome.report.starts_with("\r\nOut of string space in module QUIL ")) << c.what;
  }
}

}  // namespace
}  // namespace voxmere
