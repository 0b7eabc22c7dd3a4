#include "preview/rip/rip_parser.h"

namespace voxmere::preview {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Where the command that starts at `from` ends: the next unescaped "|".
size_t commandEnd(std::string_view line, size_t from) {
  size_t at = from;
  while (at < line.size()) {
    if (line[at] == '|') return at;
    at += line[at] == '\\' ? 2 : 1;
  }
  return line.size();
}

}  // namespace

size_t commandStart(std::string_view line) {
  for (size_t at = line.find('|', 1); at != std::string_view::npos; at = line.find('|', at + 1)) {
    if (startsCommands(line[at - 1])) return at - 1;
  }
  return std::string_view::npos;
}

void splitCommands(std::string_view line, std::vector<RipCommand>& commands) {
  commands.clear();
  size_t start = commandStart(line);
  if (start == std::string_view::npos) return;
  size_t at = start + 1;  // on the first "|"
  while (at < line.size()) {
    size_t start = at + 1;
    size_t end = commandEnd(line, start);
    std::string_view command = line.substr(start, end - start);
    at = end;
    if (command.empty()) continue;
    size_t levels = 0;
    if (command[0] >= '1' && command[0] <= '9') {
      while (levels < command.size() && isDigit(command[levels])) ++levels;
    }
    size_t nameLength = levels < command.size() ? levels + 1 : levels;
    commands.push_back({command.substr(0, nameLength), command.substr(nameLength)});
  }
}

std::string decodeText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\\' && i + 1 < text.size()) c = text[++i];
    out += c;
  }
  return out;
}

}  // namespace voxmere::preview
