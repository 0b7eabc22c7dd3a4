#include "app/command_tail.h"

#include <utility>

namespace voxmere {
namespace {

Text commandTail;

}  // namespace

Text joinArguments(int argc, const char* const* argv) {
  Text tail;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) tail += ' ';
    tail += argv[i];
  }
  return tail;
}

Text cleanBoardName(const Text& tail) {
  size_t start = tail.find_first_not_of(' ');
  if (start == Text::npos) return Text();
  Text name;
  for (size_t i = start; i < tail.size() && tail[i] != '\r' && tail[i] != '\0'; ++i) {
    char c = tail[i];
    name += c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
  }
  return name;
}

void setCommandTail(Text tail) { commandTail = std::move(tail); }

Text bbsName() { return cleanBoardName(commandTail); }

}  // namespace voxmere
