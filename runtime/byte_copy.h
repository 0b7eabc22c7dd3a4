// Copying the short texts of a table row: a row is some ten pieces of a few
// bytes each, too short for a call to memcpy to pay.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace voxmere {

// Copies `bytes` to `out`, which must not overlap them; gives the end.
[[gnu::always_inline]] inline char* putBytes(char* out, std::string_view bytes) {
  const char* from = bytes.data();
  const size_t size = bytes.size();
  // Two copies of a fixed size that overlap in the middle cover any size
  // between that size and twice it.
  auto two = [&](auto word) {
    std::memcpy(&word, from, sizeof word);
    std::memcpy(out, &word, sizeof word);
    std::memcpy(&word, from + size - sizeof word, sizeof word);
    std::memcpy(out + size - sizeof word, &word, sizeof word);
  };
  if (size >= 16 && size <= 32) {
    struct Sixteen {
      char bytes[16];
    };
    two(Sixteen{});
  } else if (size >= 8 && size < 16) {
    two(uint64_t{});
  } else if (size >= 4 && size < 8) {
    two(uint32_t{});
  } else if (size > 0 && size < 4) {
    out[0] = from[0];
    out[size / 2] = from[size / 2];
    out[size - 1] = from[size - 1];
  } else if (size > 32) {
    std::memcpy(out, from, size);
  }
  return out + size;
}

}  // namespace voxmere
