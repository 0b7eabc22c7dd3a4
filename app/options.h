// voxmere's options: the one table that the parser looks arguments up in,
// --help lists and the bash completion offers.
#pragma once

#include <span>
#include <string>

#include "runtime/option_table.h"

namespace voxmere {

enum class Option { kBbs, kHide, kHelp, kVersion, kEndOfOptions };

// Every option, in the order --help lists them.
std::span<const OptionRow<Option>> voxmereOptions();

// The text of --help: the usage, the table's options, the exit codes.
std::string helpText();

}  // namespace voxmere
