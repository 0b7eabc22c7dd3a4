// What a fuzz target does when a property it checks does not hold.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace voxmere::fuzz {

// Writes the message and aborts, so libFuzzer keeps the input.
[[noreturn]] inline void propertyFailed(const std::string& what) {
  std::fprintf(stderr, "\nPROPERTY FAILED: %s\n", what.c_str());
  std::fflush(stderr);
  std::abort();
}

// A refused input's reason is said, in printable ASCII.
inline void checkRefusalReason(std::string_view reason) {
  if (reason.empty()) propertyFailed("refused without a reason");
  for (char c : reason) {
    if (c < 0x20 || c > 0x7E) propertyFailed("the reason is not printable");
  }
}

}  // namespace voxmere::fuzz
