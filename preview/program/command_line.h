// voxmere-preview's command line: which file, which pages, which names.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "preview/program/input_kind.h"

namespace voxmere::preview {

// The pixels a RIPscrip page's drawing may touch unless --work-budget says
// otherwise: many times what the densest real art needs.
inline constexpr uint64_t kDefaultWorkBudget = 500'000'000;

// What the arguments ask for.
struct PreviewRequest {
  enum class Action { kDraw, kHelp, kVersion, kRefused };
  Action action = Action::kDraw;
  std::string refusal;  // for kRefused: the line for standard error, with its line end
  std::optional<int> page;
  bool allPages = false;
  std::optional<InputKind> kind;             // --as; else told by the content
  std::vector<std::string> iconFolders;      // --icons, in the order given
  std::vector<std::string> fontFolders;      // --fonts, in the order given
  uint64_t workBudget = kDefaultWorkBudget;  // --work-budget; 0 for none
  std::string input;
  std::optional<std::string> output;
};

// Options may stand anywhere before "--"; every argument that starts with
// "-" (but "-" itself) is one, and so are /?, /h and /help in any letter
// case. The options are those of the table (options.h), a value after the
// option's name or after '=' (--page=2); those that stand alone (-h,
// --help, -V, --version) may not have company. An unknown option, a
// missing or bad value and a name too many are refused with one line.
PreviewRequest parseArguments(const std::vector<std::string>& arguments);

// The text of --help and of --version.
std::string helpText();
std::string versionText();

// `text` as a line for standard error, after the program's name.
std::string programLine(std::string_view text);

}  // namespace voxmere::preview
