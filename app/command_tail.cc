#include "app/command_tail.h"

#include <algorithm>
#include <string_view>

#include "runtime/file_system.h"

namespace voxmere {
namespace {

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

bool isOption(std::string_view argument) {
  return (argument.size() == 2 && argument[0] == '-') || argument.starts_with("--") ||
         isOneDashWord(argument) || isSlashHelp(argument);
}

std::string unknownOption(std::string_view argument) {
  std::string line = "voxmere: unknown option '" + std::string(argument) + "'; ";
  std::string_view word = argument.substr(1);
  if (isSlashHelp(argument) || (argument[0] == '-' && equalsIgnoringAsciiCase(word, "help"))) {
    return line + "did you mean '--help'?\n";
  }
  if (argument[0] == '-' && equalsIgnoringAsciiCase(word, "version")) {
    return line + "did you mean '--version'?\n";
  }
  return line + "try 'voxmere --help'\n";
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
  for (; at < arguments.size() && isOption(arguments[at]); ++at) {
    const std::string& option = arguments[at];
    if (option == "--") {
      ++at;
      break;
    }
    if (option == "--bbs") {
      command.withBbs = true;
      continue;
    }
    CommandLine::Action alone;
    if (option == "-h" || option == "--help") {
      alone = CommandLine::Action::kHelp;
    } else if (option == "-V" || option == "--version") {
      alone = CommandLine::Action::kVersion;
    } else {
      return refused(unknownOption(option));
    }
    if (at > 0) {
      return refused("voxmere: " + option +
                     " cannot follow another option; try 'voxmere --help'\n");
    }
    if (arguments.size() > 1) {
      return refused("voxmere: " + option + " takes no arguments; try 'voxmere --help'\n");
    }
    command.action = alone;
    return command;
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

Text boardName(const Text& commandTail) {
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
