#include "runtime/text.h"

#include <new>

#include "runtime/run_error.h"

namespace voxmere {
namespace {

bool joinFits(std::string_view first, std::string_view second) {
  return first.empty() || second.empty() ||
         first.size() + second.size() <= static_cast<size_t>(kTextMax);
}

}  // namespace

std::string_view textLeft(std::string_view text, int16_t count) {
  if (count < 0) raiseRunError(RunError::kIllegalFunctionCall);
  return text.substr(0, static_cast<size_t>(count));
}

std::string_view textMid(std::string_view text, int16_t start, int16_t count) {
  if (start < 1 || count < 0) raiseRunError(RunError::kIllegalFunctionCall);
  size_t from = static_cast<size_t>(start - 1);
  if (from >= text.size()) return {};
  return text.substr(from, static_cast<size_t>(count));
}

Text textConcat(std::string_view first, std::string_view second) {
  Text joined;
  textAppend(joined, first);
  textAppend(joined, second);
  return joined;
}

void textAppend(Text& variable, std::string_view tail) {
  if (!joinFits(variable, tail)) raiseRunError(RunError::kIllegalFunctionCall);
  try {
    variable.append(tail);
  } catch (const std::bad_alloc&) {
    raiseRunError(RunError::kOutOfStringSpace);
  }
}

}  // namespace voxmere
