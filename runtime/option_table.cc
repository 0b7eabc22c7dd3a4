#include "runtime/option_table.h"

#include <algorithm>

#include "runtime/file_system.h"

namespace voxmere {
namespace {

constexpr size_t kNamesColumn = 15;
constexpr size_t kLineWidth = 78;

}  // namespace

bool spellsOption(std::string_view argument, std::string_view name, std::string_view shortName,
                  bool anyCase) {
  auto same = [&](std::string_view spelled) {
    return !spelled.empty() &&
           (anyCase ? equalsIgnoringAsciiCase(argument, spelled) : argument == spelled);
  };
  return same(name) || same(shortName);
}

bool spellsNameLoosely(std::string_view argument, std::string_view name) {
  std::string_view word = argument.substr(argument.starts_with("--") ? 2 : 1);
  word = word.substr(0, word.find('='));
  const std::string_view bare = name.substr(std::min<size_t>(2, name.size()));
  return !bare.empty() && equalsIgnoringAsciiCase(word, bare);
}

std::string shownArgument(std::string_view argument) {
  std::string text(argument);
  std::replace_if(
      text.begin(), text.end(),
      [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }, '?');
  return text;
}

std::string optionHelpEntry(std::string_view shortName, std::string_view name,
                            std::string_view value, std::string_view help) {
  std::string names(shortName);
  if (!names.empty()) names += ", ";
  names += name;
  if (!value.empty()) names.append(" ").append(value);
  const std::string indent(2 + kNamesColumn, ' ');
  std::string entry = "  " + names;
  size_t lineStart = 0;
  // Names too wide for their column put the help on the next line.
  if (names.size() < kNamesColumn) {
    entry.append(kNamesColumn - names.size(), ' ');
  } else {
    entry += '\n';
    lineStart = entry.size();
    entry += indent;
  }
  bool firstWord = true;
  for (size_t at = 0; at < help.size();) {
    size_t end = help.find(' ', at);
    if (end == std::string_view::npos) end = help.size();
    std::string_view word = help.substr(at, end - at);
    if (!firstWord && entry.size() - lineStart + 1 + word.size() > kLineWidth) {
      entry += '\n';
      lineStart = entry.size();
      entry += indent;
    } else if (!firstWord) {
      entry += ' ';
    }
    entry += word;
    firstWord = false;
    at = end + 1;
  }
  return entry + "\n";
}

}  // namespace voxmere
