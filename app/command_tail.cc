#include "app/command_tail.h"

namespace voxmere {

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
