#include "runtime/number.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <string>

#include "runtime/run_error.h"

namespace voxmere {
namespace {

constexpr int kSignificantDigits = 7;

// The magnitude as D x 10^exponent, D holding 1 to 7 digits without
// trailing zeros.
struct Decimal {
  std::string digits;
  int exponent;
};

Decimal toSevenDigits(double magnitude) {
  if (magnitude == 0) return {"0", 0};
  // 16 significant digits, of the single widened exactly to a double.
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.15e", magnitude);
  std::string digits;
  const char* p = buffer;
  for (; *p != 'e'; ++p) {
    if (*p != '.') digits += *p;
  }
  int leadingExponent = std::atoi(p + 1);

  bool roundUp = digits[kSignificantDigits] >= '5';
  digits.resize(kSignificantDigits);
  if (roundUp) {
    int i = kSignificantDigits - 1;
    while (i >= 0 && digits[i] == '9') digits[i--] = '0';
    if (i < 0) {
      digits.assign(1, '1');
      ++leadingExponent;
    } else {
      ++digits[i];
    }
  }
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  int n = static_cast<int>(digits.size());
  return {digits, leadingExponent - (n - 1)};
}

}  // namespace

Text numberText(float value) {
  if (std::isnan(value)) return " NAN";
  Text text(1, std::signbit(value) && value != 0 ? '-' : ' ');
  if (std::isinf(value)) return text + "INF";
  // Whole numbers below 10^7 (every counter) have at most seven digits and
  // so are written as they are, without the digit rounding below.
  if (float magnitude = std::fabs(value); magnitude < 1e7f && magnitude == std::floor(magnitude)) {
    char digits[8];
    auto end = std::to_chars(digits, digits + sizeof digits, static_cast<int32_t>(magnitude)).ptr;
    return text.append(digits, end);
  }

  auto [digits, x] = toSevenDigits(std::fabs(static_cast<double>(value)));
  int n = static_cast<int>(digits.size());
  if (std::abs(x) <= 7 && x + n <= 7) {
    if (x + n <= 0) {
      text += '.';
      text.append(static_cast<size_t>(-(x + n)), '0');
      text += digits;
    } else if (x >= 0) {
      text += digits;
      text.append(static_cast<size_t>(x), '0');
    } else {
      text.append(digits, 0, static_cast<size_t>(x + n));
      text += '.';
      text.append(digits, static_cast<size_t>(x + n));
    }
    return text;
  }
  text += digits[0];
  if (n > 1) {
    text += '.';
    text.append(digits, 1);
  }
  int exponent = x + n - 1;
  char tail[16];
  std::snprintf(tail, sizeof tail, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
  return text + tail;
}

int16_t roundFraction(float value) {
  double v = value;
  double lower = std::floor(v);
  double fraction = v - lower;
  double rounded = lower;
  if (fraction > 0.5 || (fraction == 0.5 && std::fmod(lower, 2.0) != 0)) rounded = lower + 1;
  if (!(rounded >= -32768.0 && rounded <= 32767.0)) raiseRunError(RunError::kOverflow);  // NaN too
  return static_cast<int16_t>(rounded);
}

Text dateText(std::chrono::system_clock::time_point now) {
  std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%02d-%02d-%04d", local.tm_mon + 1, local.tm_mday,
                local.tm_year + 1900);
  return buffer;
}

}  // namespace voxmere
