// Texts: byte strings of 0 to 32,767 bytes in the PC code page, 1-based.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

namespace voxmere {

// A text is a value: copying it copies the bytes. Every byte value, NUL
// included, is an ordinary character.
using Text = std::string;

inline constexpr int kTextMax = 32767;

// Error 5, for a cut with a negative count or a start below 1.
[[noreturn]] void raiseBadCut();

// The first `count` bytes, clipped at the end. Error 5 for a negative count.
// Cuts are views into `text`, valid while it lives.
inline std::string_view textLeft(std::string_view text, int16_t count) {
  if (count < 0) raiseBadCut();
  return {text.data(), std::min(text.size(), static_cast<size_t>(count))};
}

// At most `count` bytes from the 1-based `start`, clipped at the end. Error 5
// for a start below 1 or a negative count (checked in that order, before the
// end of the text).
inline std::string_view textMid(std::string_view text, int16_t start, int16_t count) {
  if (start < 1 || count < 0) raiseBadCut();
  const size_t from = static_cast<size_t>(start - 1);
  if (from >= text.size()) return {};
  return {text.data() + from, std::min(text.size() - from, static_cast<size_t>(count))};
}

// The first text followed by the second. Error 5 when that passes 32,767
// bytes, error 14 when there is no memory for it.
Text textConcat(std::string_view first, std::string_view second);
// The same, into `variable`; a failure leaves it as it was.
void textAppend(Text& variable, std::string_view tail);

}  // namespace voxmere
