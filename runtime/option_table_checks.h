// For the tests that hold a program's option table against what is made by
// hand beside it: its manual page and its bash completion script.
#pragma once

#include <cstddef>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/option_table.h"

namespace voxmere {

// The names, long and short, of the rows that `wanted` takes.
template <typename Key, size_t Extent, typename Wanted>
std::set<std::string> optionNames(std::span<const OptionRow<Key>, Extent> rows, Wanted wanted) {
  std::set<std::string> names;
  for (const OptionRow<Key>& row : rows) {
    if (!wanted(row)) continue;
    names.emplace(row.name);
    if (!row.shortName.empty()) names.emplace(row.shortName);
  }
  return names;
}

// The tags of the paragraphs of the OPTIONS section of a manual page in
// roff (the line after each .TP), each with a space after it.
std::vector<std::string> optionTags(const std::string& manualPage);

// Whether one of `tags` names the option `name` ("--page"), in roff (each
// dash escaped), with a space or a quote on either side.
bool tagsName(const std::vector<std::string>& tags, std::string_view name);

// What the completion script `script` offers for the last of `words` (the
// command line after `command`), run under bash as a completion runs its
// function `function`: one word per line, empty lines left out.
std::set<std::string> completionOffers(const std::string& script, const std::string& function,
                                       const std::string& command,
                                       const std::vector<std::string>& words);

}  // namespace voxmere
