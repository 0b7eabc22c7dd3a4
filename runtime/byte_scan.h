// Finding the first byte of a small set, sixteen bytes at a time: the log
// reader and the bulletin's escaping look at every byte that passes.
#pragma once

#include <cstddef>
#include <cstring>

namespace voxmere {

// Sixteen bytes as one value; comparisons work on every byte at once.
using ByteChunk = unsigned char __attribute__((vector_size(16)));
inline constexpr size_t kByteChunkSize = sizeof(ByteChunk);

// How many bytes from `bytes` on are not members. `members(chunk)` gives a
// chunk with a nonzero byte wherever `chunk` holds a member; it must not
// count the byte 'A', which fills the last chunk.
template <typename Members>
size_t runOutside(const char* bytes, size_t size, Members members) {
  for (size_t at = 0;; at += kByteChunkSize) {
    ByteChunk chunk;
    size_t left = size - at;
    if (left >= kByteChunkSize) {
      std::memcpy(&chunk, bytes + at, kByteChunkSize);
    } else {
      unsigned char padded[kByteChunkSize];
      std::memset(padded, 'A', sizeof padded);
      std::memcpy(padded, bytes + at, left);
      std::memcpy(&chunk, padded, kByteChunkSize);
    }
    ByteChunk found = members(chunk);
    unsigned long long halves[2];
    std::memcpy(halves, &found, sizeof halves);
    if ((halves[0] | halves[1]) != 0) {
      size_t lane = 0;
      while (found[lane] == 0) ++lane;
      return at + lane;
    }
    if (left <= kByteChunkSize) return size;
  }
}

// A chunk with 0xFF where `chunk` holds `value`.
inline ByteChunk bytesEqual(ByteChunk chunk, unsigned char value) {
  return reinterpret_cast<ByteChunk>(chunk == value);
}

// A chunk with 0xFF where `chunk` holds a byte below `limit`.
inline ByteChunk bytesBelow(ByteChunk chunk, unsigned char limit) {
  return reinterpret_cast<ByteChunk>(chunk < limit);
}

}  // namespace voxmere
