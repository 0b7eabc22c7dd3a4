// The board's name, cleaned from the command tail.
#pragma once

#include <string>
#include <vector>

#include "runtime/text.h"

namespace voxmere {

// The arguments after the program's name, joined with single spaces.
Text joinArguments(const std::vector<std::string>& arguments);

// The board's name, cleaned from the tail at every use: leading spaces
// skipped; up to the first CR or NUL; a-z upper-cased, every other byte
// kept; trailing spaces kept.
Text bbsName(const Text& commandTail);

}  // namespace voxmere
