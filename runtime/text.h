// Texts: byte strings of 0 to 32,767 bytes in the PC code page, 1-based.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace voxmere {

// A text is a value: copying it copies the bytes. Every byte value, NUL
// included, is an ordinary character.
using Text = std::string;

inline constexpr int kTextMax = 32767;

int16_t textLength(const Text& text);
bool textEquals(const Text& a, const Text& b);
// 1-based position of the first `pattern` in `text`, 0 when there is none;
// the empty pattern is found at 1 unless the text is empty.
int16_t textFind(const Text& text, std::string_view pattern);
// Error 5 for a negative count; counts past the end are clipped.
Text textLeft(const Text& text, int16_t count);
// Error 5 for a start below 1 or a negative count (checked in that order,
// before the end of the text).
Text textMid(const Text& text, int16_t start, int16_t count);
// Error 5 when the result would pass 32,767 bytes.
Text textConcat(const Text& first, const Text& second);
void textAppend(Text& variable, std::string_view tail);

}  // namespace voxmere
