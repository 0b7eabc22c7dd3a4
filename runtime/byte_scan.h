// Finding the first byte of a small set, sixteen bytes at a time: the log
// reader, the line parser and the bulletin's escaping look at every byte
// that passes.
#pragma once

#include <bit>
#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace voxmere {

// Sixteen bytes as one value; comparisons work on every byte at once.
using ByteChunk = unsigned char __attribute__((vector_size(16)));
inline constexpr size_t kByteChunkSize = sizeof(ByteChunk);

// One bit for each lane of `found` (whose lanes are each 0 or 0xFF) that is
// set, lane 0 the lowest bit.
inline unsigned laneBits(ByteChunk found) {
#if defined(__SSE2__)
  return static_cast<unsigned>(_mm_movemask_epi8(reinterpret_cast<__m128i>(found)));
#else
  unsigned long long halves[2];
  std::memcpy(halves, &found, sizeof halves);
  unsigned bits = 0;
  for (int half = 1; half >= 0; --half) {
    unsigned long long word = halves[half] & 0x8080808080808080ull;
    if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
    bits = (bits << 8) | static_cast<unsigned>((word * 0x0002040810204081ull) >> 56);
  }
  return bits;
#endif
}

inline ByteChunk loadChunk(const char* bytes) {
  ByteChunk chunk;
  std::memcpy(&chunk, bytes, kByteChunkSize);
  return chunk;
}

// The lane bits of `members` over the `size` bytes at `bytes` that a scan
// has not looked at yet, one chunk's worth from `at`: for the last, short
// part of a text at least a chunk long, the chunk that ends with the text,
// shifted so that bit 0 is the byte at `at`.
template <typename Members>
unsigned memberBits(const char* bytes, size_t size, size_t at, Members members) {
  if (at + kByteChunkSize <= size) return laneBits(members(loadChunk(bytes + at)));
  const size_t skipped = at + kByteChunkSize - size;
  return laneBits(members(loadChunk(bytes + size - kByteChunkSize))) >> skipped;
}

// A text shorter than a chunk, as a chunk: its bytes, then copies of its
// last byte (which members() then answers for alike). Not for empty texts.
inline ByteChunk shortChunk(const char* bytes, size_t size) {
  char padded[kByteChunkSize];
  for (size_t i = 0; i < kByteChunkSize; ++i) padded[i] = bytes[i < size ? i : size - 1];
  return loadChunk(padded);
}

// How many bytes from `bytes` on are not members. `members(chunk)` gives a
// chunk with 0xFF wherever `chunk` holds a member and 0 elsewhere.
template <typename Members>
size_t runOutside(const char* bytes, size_t size, Members members) {
  if (size < kByteChunkSize) {
    if (size == 0) return 0;
    // A padding lane is a member only when the last byte is one.
    const unsigned bits = laneBits(members(shortChunk(bytes, size)));
    return bits == 0 ? size : static_cast<size_t>(__builtin_ctz(bits));
  }
  for (size_t at = 0; at < size; at += kByteChunkSize) {
    if (const unsigned bits = memberBits(bytes, size, at, members); bits != 0) {
      return at + static_cast<size_t>(__builtin_ctz(bits));
    }
  }
  return size;
}

// Calls `visit(index)` for each index of the `size` bytes at `bytes` that
// holds a member, in order.
template <typename Members, typename Visit>
void forEachMember(const char* bytes, size_t size, Members members, Visit visit) {
  auto visitLanes = [&](size_t base, unsigned bits) {
    for (; bits != 0; bits &= bits - 1) visit(base + static_cast<size_t>(__builtin_ctz(bits)));
  };
  if (size < kByteChunkSize) {
    if (size != 0) visitLanes(0, laneBits(members(shortChunk(bytes, size))) & ((1u << size) - 1));
    return;
  }
  size_t at = 0;
  for (; at + kByteChunkSize <= size; at += kByteChunkSize) {
    visitLanes(at, laneBits(members(loadChunk(bytes + at))));
  }
  if (at < size) {
    // The chunk that ends with the text, without the lanes looked at already.
    const size_t base = size - kByteChunkSize;
    visitLanes(base, laneBits(members(loadChunk(bytes + base))) & (0xFFFFu << (at - base)));
  }
}

// Whether any of the `size` bytes at `bytes` is a member.
template <typename Members>
bool holdsAny(const char* bytes, size_t size, Members members) {
  if (size < kByteChunkSize) return size != 0 && laneBits(members(shortChunk(bytes, size))) != 0;
  ByteChunk found = members(loadChunk(bytes + size - kByteChunkSize));
  for (size_t at = 0; at + kByteChunkSize <= size; at += kByteChunkSize) {
    found |= members(loadChunk(bytes + at));
  }
  return laneBits(found) != 0;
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
