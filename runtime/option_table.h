// A program's options as one table of rows: the parser looks each argument
// up in it, --help lists it, and the completion script offers its names.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace voxmere {

// One option. `Key` is the program's own name for it, which its parser
// switches on.
template <typename Key>
struct OptionRow {
  Key key;
  std::string_view name;       // "--bbs"
  std::string_view shortName;  // "-h", or empty
  std::string_view value;      // its value's word in --help ("NAME"); empty when it takes none
  std::string_view valueText;  // what the value is, for the refusal without one ("a name")
  std::string_view help;       // what it does, for --help
  bool alone = false;          // only as the sole argument
};

// Whether `argument` is `name` or `shortName` (not empty), byte for byte or,
// with `anyCase`, in any ASCII letter case.
bool spellsOption(std::string_view argument, std::string_view name, std::string_view shortName,
                  bool anyCase);

// Whether `argument` after its one or two dashes, up to an '=', is `name`
// ("--bbs") after its two, in any ASCII letter case: -bbs, --BBS=1.
bool spellsNameLoosely(std::string_view argument, std::string_view name);

// The row that `argument` names exactly, or null.
template <typename Key, size_t Extent>
const OptionRow<Key>* optionSpelled(std::span<const OptionRow<Key>, Extent> rows,
                                    std::string_view argument) {
  for (const OptionRow<Key>& row : rows) {
    if (spellsOption(argument, row.name, row.shortName, false)) return &row;
  }
  return nullptr;
}

// The row that `argument` names in any ASCII letter case, or null.
template <typename Key, size_t Extent>
const OptionRow<Key>* optionInAnyCase(std::span<const OptionRow<Key>, Extent> rows,
                                      std::string_view argument) {
  for (const OptionRow<Key>& row : rows) {
    if (spellsOption(argument, row.name, row.shortName, true)) return &row;
  }
  return nullptr;
}

// The row that `argument` looks like: in another letter case, typed with
// one dash (-bbs), or with a value after '=' (--bbs=1); or null.
template <typename Key, size_t Extent>
const OptionRow<Key>* optionMeant(std::span<const OptionRow<Key>, Extent> rows,
                                  std::string_view argument) {
  if (const OptionRow<Key>* row = optionInAnyCase(rows, argument)) return row;
  for (const OptionRow<Key>& row : rows) {
    if (spellsNameLoosely(argument, row.name)) return &row;
  }
  return nullptr;
}

// An argument as a refusal's line echoes it: its control bytes (below 0x20,
// and 0x7F) as "?", so the line stays one line and sends the terminal
// nothing but text.
std::string shownArgument(std::string_view argument);

// One entry of --help's list: two spaces, the names ("-h, --help",
// "--hide NAME") in a column of 15, then the help, wrapped to 78 columns
// under itself. Ends with a line end.
std::string optionHelpEntry(std::string_view shortName, std::string_view name,
                            std::string_view value, std::string_view help);

// The entries of every row, in the table's order.
template <typename Key, size_t Extent>
std::string optionHelpList(std::span<const OptionRow<Key>, Extent> rows) {
  std::string list;
  for (const OptionRow<Key>& row : rows) {
    list += optionHelpEntry(row.shortName, row.name, row.value, row.help);
  }
  return list;
}

}  // namespace voxmere
