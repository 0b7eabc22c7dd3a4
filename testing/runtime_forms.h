// Value forms of the runtime's in-place operations, and the plain text
// primitives that its faster paths are checked against: for tests.
#pragma once

#include <chrono>
#include <cstdint>
#include <ctime>
#include <string_view>

#include "runtime/file_channels.h"
#include "runtime/text.h"

namespace voxmere {

inline int16_t textLength(const Text& text) { return static_cast<int16_t>(text.size()); }

inline bool textEquals(const Text& a, const Text& b) { return a == b; }

// 1-based position of the first `pattern` in `text`, searching from
// position 1; 0 when there is none; the empty pattern is found at 1 unless
// the text is empty.
inline int16_t textFind(std::string_view text, std::string_view pattern) {
  if (text.empty()) return 0;
  if (pattern.empty()) return 1;
  size_t found = text.find(pattern);
  return found == std::string_view::npos ? 0 : static_cast<int16_t>(found + 1);
}

// That local date and time as the clock gives it, in whatever time zone the
// tests run.
inline std::chrono::system_clock::time_point localTime(int year, int month, int day, int hour,
                                                       int minute, int second) {
  std::tm local{};
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = hour;
  local.tm_min = minute;
  local.tm_sec = second;
  local.tm_isdst = -1;
  return std::chrono::system_clock::from_time_t(std::mktime(&local));
}

// The next line, or the empty text for one that is too long.
inline Text readLine(FileChannels& files, int channel) {
  Text storage;
  return Text(files.readLine(channel, storage).value_or(""));
}

}  // namespace voxmere
