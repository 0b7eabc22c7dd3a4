#include "app/command_tail.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <span>
#include <string_view>

#include "app/options.h"
#include "runtime/file_system.h"

namespace voxmere {
namespace {

using Row = OptionRow<Option>;

bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// A DOS sysop's way of asking for help.
bool isSlashHelp(std::string_view argument) {
  return argument == "/?" || equalsIgnoringAsciiCase(argument, "/h") ||
         equalsIgnoringAsciiCase(argument, "/help");
}

// A dash followed by ASCII letters alone: a typo of an option, never a
// board name (-=THE EDGE=- and -DARK-SIDE- hold other bytes).
bool isOneDashWord(std::string_view argument) {
  return argument.size() >= 2 && argument[0] == '-' &&
         std::all_of(argument.begin() + 1, argument.end(), isAsciiLetter);
}

// Two bytes that start with a dash (-x, -?), a start of two dashes, a
// one-dash word, or a DOS sysop's help.
bool isOption(std::string_view argument) {
  return (argument.size() == 2 && argument[0] == '-') || argument.starts_with("--") ||
         isOneDashWord(argument) || isSlashHelp(argument);
}

// The row's own spelling of the name that `argument` gives in any case.
std::string_view spelling(const Row& row, std::string_view argument) {
  return spellsOption(argument, row.shortName, "", true) ? row.shortName : row.name;
}

bool isControlByte(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }

std::string unknownOption(std::string_view argument) {
  std::string line = "voxmere: unknown option '" + shownArgument(argument) + "'; ";
  if (isSlashHelp(argument) || argument == "-?") return line + "did you mean '--help'?\n";
  if (const Row* meant = optionMeant(voxmereOptions(), argument)) {
    return line + "did you mean '" + std::string(spelling(*meant, argument)) + "'?\n";
  }
  return line + "try 'voxmere --help'\n";
}

bool isBlank(std::string_view argument) {
  return argument.find_first_not_of(' ') == std::string_view::npos;
}

// An argument as a shell takes it back: as it is when it holds only bytes
// that a shell leaves alone, else in single quotes, or in bash's $'...'
// with escapes when it holds control bytes (the line stays one line).
std::string shellWord(std::string_view argument) {
  auto plain = [](char c) {
    return isAsciiLetter(c) || (c >= '0' && c <= '9') ||
           std::string_view("@%+=:,./_-").find(c) != std::string_view::npos;
  };
  if (!argument.empty() && std::all_of(argument.begin(), argument.end(), plain)) {
    return std::string(argument);
  }
  if (std::none_of(argument.begin(), argument.end(), isControlByte)) {
    std::string quoted = "'";
    for (char c : argument) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
  }
  std::string escaped = "$'";
  for (char c : argument) {
    if (c == '\'' || c == '\\') {
      escaped += '\\';
      escaped += c;
    } else if (isControlByte(c)) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(c));
      escaped += hex;
    } else {
      escaped += c;
    }
  }
  return escaped + "'";
}

// The refusal of an option among the board name's words, from `nameStart`
// on, with the command meant; none when there is no option there. An
// option that stands alone is named first; the others move before the name.
std::optional<std::string> misplacedOption(const std::vector<std::string>& arguments,
                                           size_t nameStart) {
  // The name's words up to a "--" among them (which the name keeps).
  const auto words = std::span(arguments).subspan(nameStart);
  const auto checked =
      words.first(static_cast<size_t>(std::find(words.begin(), words.end(), "--") - words.begin()));
  auto known = [](std::string_view word) {
    const Row* row = optionInAnyCase(voxmereOptions(), word);
    return row != nullptr && row->key != Option::kEndOfOptions ? row : nullptr;
  };
  for (const std::string& word : checked) {
    if (const Row* row = known(word); row && row->alone) {
      return "voxmere: " + word + " stands alone: voxmere " + std::string(spelling(*row, word)) +
             "\n";
    }
  }
  std::string command = "voxmere";
  std::vector<const Row*> given;
  for (const std::string& option : std::span(arguments).first(nameStart)) {
    command += " " + shellWord(option);
    given.push_back(optionSpelled(voxmereOptions(), option));
  }
  std::string firstMoved;
  std::string name;
  for (size_t i = 0; i < words.size(); ++i) {
    const Row* row = i > 0 && i < checked.size() ? known(words[i]) : nullptr;
    if (row == nullptr) {
      name += " " + shellWord(words[i]);
      continue;
    }
    if (firstMoved.empty()) firstMoved = words[i];
    if (!row->value.empty()) {
      // Its value goes with it: the next word, or the word --help shows.
      const bool valued = i + 1 < checked.size() && !known(words[i + 1]);
      command += " " + std::string(row->name) + " " +
                 (valued ? shellWord(words[++i]) : std::string(row->value));
      continue;
    }
    // A switch given already is not given twice.
    if (std::find(given.begin(), given.end(), row) != given.end()) continue;
    given.push_back(row);
    command += " " + std::string(spelling(*row, words[i]));
  }
  if (firstMoved.empty()) return std::nullopt;
  return "voxmere: " + firstMoved + " must come before the board name: " + command + name + "\n";
}

CommandLine refused(std::string line) {
  CommandLine command;
  command.action = CommandLine::Action::kRefused;
  command.refusal = std::move(line);
  return command;
}

}  // namespace

CommandLine parseCommandLine(const std::vector<std::string>& arguments) {
  CommandLine command;
  size_t at = 0;
  bool optionsEnded = false;
  for (; !optionsEnded && at < arguments.size() && isOption(arguments[at]); ++at) {
    const std::string& argument = arguments[at];
    const Row* option = optionSpelled(voxmereOptions(), argument);
    if (option == nullptr) return refused(unknownOption(argument));
    if (option->alone && at > 0) {
      return refused("voxmere: " + argument +
                     " cannot follow another option; try 'voxmere --help'\n");
    }
    if (option->alone && arguments.size() > 1) {
      return refused("voxmere: " + argument + " takes no arguments; try 'voxmere --help'\n");
    }
    std::string_view value;
    if (!option->value.empty()) {
      if (at + 1 == arguments.size() || isBlank(arguments[at + 1]) ||
          optionInAnyCase(voxmereOptions(), arguments[at + 1])) {
        return refused("voxmere: " + argument + " needs " + std::string(option->valueText) +
                       "; try 'voxmere --help'\n");
      }
      value = arguments[++at];
    }
    switch (option->key) {
      case Option::kEndOfOptions:
        optionsEnded = true;
        break;
      case Option::kBbs:
        command.withBbs = true;
        break;
      case Option::kHide:
        command.hiddenNames.emplace_back(value);
        break;
      case Option::kHelp:
        command.action = CommandLine::Action::kHelp;
        return command;
      case Option::kVersion:
        command.action = CommandLine::Action::kVersion;
        return command;
    }
  }
  if (!optionsEnded) {
    if (std::optional<std::string> line = misplacedOption(arguments, at)) return refused(*line);
  }
  command.nameArguments.assign(arguments.begin() + static_cast<std::ptrdiff_t>(at),
                               arguments.end());
  return command;
}

Text joinArguments(const std::vector<std::string>& arguments) {
  Text tail;
  for (size_t i = 0; i < arguments.size(); ++i) {
    if (i > 0) tail += ' ';
    tail += arguments[i];
  }
  return tail;
}

Text bbsName(const Text& commandTail) {
  size_t start = commandTail.find_first_not_of(' ');
  if (start == Text::npos) return Text();
  Text name;
  for (size_t i = start; i < commandTail.size() && commandTail[i] != '\r' && commandTail[i] != '\0';
       ++i) {
    char c = commandTail[i];
    name += c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
  }
  return name;
}

}  // namespace voxmere
