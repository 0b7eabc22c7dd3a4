#include "activity/hidden_callers.h"

#include <algorithm>

#include "runtime/file_system.h"

namespace voxmere {
namespace {

std::string_view trimmedOfSpaces(std::string_view text) {
  const size_t start = text.find_first_not_of(' ');
  if (start == std::string_view::npos) return {};
  return text.substr(start, text.find_last_not_of(' ') - start + 1);
}

}  // namespace

HiddenCallers::HiddenCallers(const std::vector<Text>& names) {
  for (const Text& name : names) names_.emplace_back(trimmedOfSpaces(name));
}

bool HiddenCallers::hides(std::string_view nameField) const {
  // Asked of every caller row: without --hide nothing is trimmed.
  if (names_.empty()) return false;
  const std::string_view name = trimmedOfSpaces(nameField);
  return std::any_of(names_.begin(), names_.end(),
                     [&](const Text& hidden) { return equalsIgnoringAsciiCase(name, hidden); });
}

}  // namespace voxmere
