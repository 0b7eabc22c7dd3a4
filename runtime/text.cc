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

void raiseBadCut() { raiseRunError(RunError::kIllegalFunctionCall); }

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
