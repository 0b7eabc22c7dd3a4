// The command line: the leading options, then the board's name, cleaned
// from the tail.
#pragma once

#include <string>
#include <vector>

#include "runtime/text.h"

namespace voxmere {

// What the arguments ask for.
struct CommandLine {
  enum class Action { kRun, kHelp, kVersion, kRefused };
  Action action = Action::kRun;
  // --bbs: WHO.BBS is written beside WHO.RIP.
  bool withBbs = false;
  // --hide: the callers whose log-ons are left out, as given.
  std::vector<std::string> hiddenNames;
  // The arguments after the options: the board name's words.
  std::vector<std::string> nameArguments;
  // For kRefused: the line for standard error, with its line end.
  std::string refusal;
};

// Each argument from the first is an option until the first one that is
// not, or "--"; the rest is the board name. An option is an argument of two
// bytes that starts with "-", one that starts with "--", a dash followed by
// ASCII letters alone (-help), or /?, /h and /help in any letter case. The
// options are those of the table (options.h): one that stands alone may not
// have company; one that takes a value takes the next argument, which may
// be neither empty, spaces alone nor an option of the table; every other
// argument of an option's form is refused, with the option meant where it
// looks like one (one dash, another letter case).
// An option of the table, in any letter case, among the name's words is
// refused with the command meant, unless a "--" comes before it.
CommandLine parseCommandLine(const std::vector<std::string>& arguments);

// The arguments after the program's name, joined with single spaces.
Text joinArguments(const std::vector<std::string>& arguments);

// The board's name, cleaned from the tail at every use: leading spaces
// skipped; up to the first CR or NUL; a-z upper-cased, every other byte
// kept; trailing spaces kept.
Text bbsName(const Text& commandTail);

}  // namespace voxmere
