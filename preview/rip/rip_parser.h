// The commands of a RIPscrip command line, and the escapes of its text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace voxmere::preview {

// Whether a "|" after the byte `before` starts RIPscrip commands: after
// "!", Ctrl-A or Ctrl-B, wherever in a line, as the terminal starts them.
inline bool startsCommands(char before) {
  return before == '!' || before == '\x01' || before == '\x02';
}

// Where the RIPscrip commands of `line` start: at its first "|" that
// startsCommands() after the byte before it; npos when the line is text
// alone.
size_t commandStart(std::string_view line);

struct RipCommand {
  // The level digits and the command character: "L", "1U", "15L"; only
  // digits when the command character is missing.
  std::string_view name;
  std::string_view arguments;  // up to the next "|" that is not escaped
};

// The commands of a command line (from its command start on), in order.
// Empty commands ("||") are left out.
void splitCommands(std::string_view line, std::vector<RipCommand>& commands);

// A text argument as drawn: a backslash takes the byte after it as it is
// ("\\" is a backslash, "\|" a bar) and is itself dropped, as the terminal
// reads it; only a last backslash stays.
std::string decodeText(std::string_view text);

}  // namespace voxmere::preview
