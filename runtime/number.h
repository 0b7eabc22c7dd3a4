// Single-precision numbers, 16-bit integers and the date, as texts.
#pragma once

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

// MM-DD-YYYY of the local date, read at every call.
Text dateText();
// The same text for a given calendar date (month 1-12, day 1-31).
Text dateTextFor(int year, int month, int day);

}  // namespace voxmere
