// voxmere-preview's options: the one table that the parser looks arguments
// up in, --help lists and the bash completion offers.
#pragma once

#include <span>

#include "runtime/option_table.h"

namespace voxmere::preview {

enum class PreviewOption {
  kPage,
  kAllPages,
  kAs,
  kIcons,
  kFonts,
  kWorkBudget,
  kHelp,
  kVersion,
  kEndOfOptions
};

// Every option, in the order --help lists them.
std::span<const OptionRow<PreviewOption>> previewOptions();

}  // namespace voxmere::preview
