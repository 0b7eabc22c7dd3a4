// Single-precision numbers, 16-bit integers and the date, as texts.
#pragma once

#include <chrono>
#include <compare>
#include <cstdint>

#include "runtime/text.h"

namespace voxmere {

// " 19", "-3", " .5", " 1.234568E+07": seven significant digits, a leading
// space for zero and positive values.
Text numberText(float value);
// The rounding of a value that is not a whole number in range.
int16_t roundFraction(float value);

// Nearest integer, ties to even; error 6 outside -32,768..32,767.
inline int16_t roundToInteger(float value) {
  // Whole values in range, the only ones the program rounds, pass as they are.
  if (value > -32769.0f && value < 32768.0f) {
    const auto whole = static_cast<int32_t>(value);
    if (static_cast<float>(whole) == value) return static_cast<int16_t>(whole);
  }
  return roundFraction(value);
}

inline float integerToSingle(int16_t value) { return static_cast<float>(value); }
inline std::partial_ordering compareSingles(float a, float b) { return a <=> b; }

// MM-DD-YYYY of the local date at `now`.
Text dateText(std::chrono::system_clock::time_point now);

}  // namespace voxmere
