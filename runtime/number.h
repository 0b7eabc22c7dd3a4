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
// Nearest integer, ties to even; error 6 outside -32,768..32,767.
int16_t roundToInteger(float value);
float integerToSingle(int16_t value);
std::partial_ordering compareSingles(float a, float b);

// MM-DD-YYYY of the local date at `now`: by default the clock, read at every
// call.
Text dateText(std::chrono::system_clock::time_point now = std::chrono::system_clock::now());

}  // namespace voxmere
