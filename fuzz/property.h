// What a fuzz target does when a property it checks does not hold.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

namespace voxmere::fuzz {

// Writes the message and aborts, so libFuzzer keeps the input.
[[noreturn]] inline void propertyFailed(const std::string& what) {
  std::fprintf(stderr, "\nPROPERTY FAILED: %s\n", what.c_str());
  std::fflush(stderr);
  std::abort();
}

}  // namespace voxmere::fuzz
