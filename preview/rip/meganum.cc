#include "preview/rip/meganum.h"

namespace voxmere::preview {

std::optional<int> megaNum(std::string_view digits) {
  if (digits.empty() || digits.size() > 5) return std::nullopt;
  int value = 0;
  for (char c : digits) {
    int digit;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (c >= 'A' && c <= 'Z') {
      digit = c - 'A' + 10;
    } else {
      return std::nullopt;
    }
    value = value * 36 + digit;
  }
  return value;
}

int ArgumentReader::number(int width) {
  if (fault_ != ArgumentFault::kNone) return 0;
  if (rest_.size() < static_cast<size_t>(width)) {
    fault_ = ArgumentFault::kTruncated;
    return 0;
  }
  std::optional<int> value = megaNum(rest_.substr(0, width));
  rest_.remove_prefix(width);
  if (!value) {
    fault_ = ArgumentFault::kBadNumber;
    return 0;
  }
  return *value;
}

int ArgumentReader::lastNumber(int width) {
  if (fault_ != ArgumentFault::kNone) return 0;
  size_t digits = 0;
  while (digits < rest_.size() && digits < static_cast<size_t>(width) &&
         megaNum(rest_.substr(digits, 1))) {
    ++digits;
  }
  if (digits == 0) {
    fault_ = rest_.empty() ? ArgumentFault::kTruncated : ArgumentFault::kBadNumber;
    return 0;
  }
  int value = *megaNum(rest_.substr(0, digits));
  rest_.remove_prefix(digits);
  return value;
}

}  // namespace voxmere::preview
