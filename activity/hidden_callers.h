// The callers whose log-ons the sysop leaves out of the table, by name.
#pragma once

#include <string_view>
#include <vector>

#include "runtime/text.h"

namespace voxmere {

class HiddenCallers {
 public:
  HiddenCallers() = default;
  // The names as given, in code page 437.
  explicit HiddenCallers(const std::vector<Text>& names);

  // Whether a caller row's name field, spaces trimmed at both ends, is one
  // of the names, spaces trimmed, without regard to ASCII letter case.
  bool hides(std::string_view nameField) const;
  bool empty() const { return names_.empty(); }

 private:
  std::vector<Text> names_;  // trimmed
};

}  // namespace voxmere
