// The board's name, cleaned from the command tail.
#pragma once

#include "runtime/text.h"

namespace voxmere {

// The arguments after the program's name, joined with single spaces.
Text joinArguments(int argc, const char* const* argv);

// Leading spaces skipped; up to the first CR or NUL; a-z upper-cased, every
// other byte kept; trailing spaces kept.
Text cleanBoardName(const Text& tail);

// The tail of this run, and its cleaned board name (cleaned at every call).
void setCommandTail(Text tail);
Text bbsName();

}  // namespace voxmere
