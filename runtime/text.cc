#include "runtime/text.h"

#include <new>

#include "runtime/run_error.h"

namespace voxmere {
namespace {

constexpr int kIllegalFunctionCall = 5;
constexpr int kOutOfStringSpace = 14;

// Builds a new text; running out of memory is a run-time error of its own.
template <typename... Parts>
Text makeText(Parts... parts) {
  try {
    Text text;
    text.reserve((std::string_view(parts).size() + ... + 0));
    (text.append(parts), ...);
    return text;
  } catch (const std::bad_alloc&) {
    raiseRunError(kOutOfStringSpace);
  }
}

}  // namespace

int16_t textLength(const Text& text) { return static_cast<int16_t>(text.size()); }

bool textEquals(const Text& a, const Text& b) { return a == b; }

int16_t textFind(const Text& text, std::string_view pattern) {
  if (text.empty()) return 0;
  if (pattern.empty()) return 1;
  size_t found = std::string_view(text).find(pattern);
  return found == std::string_view::npos ? 0 : static_cast<int16_t>(found + 1);
}

Text textLeft(const Text& text, int16_t count) {
  if (count < 0) raiseRunError(kIllegalFunctionCall);
  return makeText(std::string_view(text).substr(0, static_cast<size_t>(count)));
}

Text textMid(const Text& text, int16_t start, int16_t count) {
  if (start < 1 || count < 0) raiseRunError(kIllegalFunctionCall);
  size_t from = static_cast<size_t>(start - 1);
  if (from >= text.size()) return Text();
  return makeText(std::string_view(text).substr(from, static_cast<size_t>(count)));
}

Text textConcat(const Text& first, const Text& second) {
  if (first.size() + second.size() > static_cast<size_t>(kTextMax) && !first.empty() &&
      !second.empty()) {
    raiseRunError(kIllegalFunctionCall);
  }
  return makeText(std::string_view(first), std::string_view(second));
}

void textAppend(Text& variable, std::string_view tail) {
  if (tail.empty()) return;
  if (variable.size() + tail.size() > static_cast<size_t>(kTextMax)) {
    raiseRunError(kIllegalFunctionCall);
  }
  try {
    variable.append(tail);
  } catch (const std::bad_alloc&) {
    raiseRunError(kOutOfStringSpace);
  }
}

}  // namespace voxmere
