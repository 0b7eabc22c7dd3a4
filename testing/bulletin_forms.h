// Value forms of the bulletin's in-place operations: for tests.
#pragma once

#include <string>
#include <string_view>

#include "bulletin/rip_text.h"

namespace voxmere {

inline std::string inertRipText(std::string_view text) {
  std::string inert;
  appendInertRipText(inert, text);
  return inert;
}

}  // namespace voxmere
