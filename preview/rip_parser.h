// The commands of a RIPscrip command line, and the escapes of its text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace voxmere::preview {

// A line is a command line when it starts with "!|"; every other line is
// text for the text window.
inline bool isCommandLine(std::string_view line) { return line.starts_with("!|"); }

struct RipCommand {
  // The level digits and the command character: "L", "1U", "15L"; only
  // digits when the command character is missing.
  std::string_view name;
  std::string_view arguments;  // up to the next "|" that is not escaped
};

// The commands of a command line, in order. Empty commands ("||") are left out.
void splitCommands(std::string_view line, std::vector<RipCommand>& commands);

// A text argument as drawn: "\\" is a backslash, "\|" and "\!" the bare
// characters; any other backslash stays.
std::string decodeText(std::string_view text);

}  // namespace voxmere::preview
