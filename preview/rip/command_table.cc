#include "preview/rip/command_table.h"

#include <cstdlib>

namespace voxmere::preview {

int CommandTable::slot(std::string_view name) {
  int level = 0;
  if (name.size() == 2 && name[0] >= '1' && name[0] <= '9') {
    level = name[0] - '0';
    name.remove_prefix(1);
  }
  if (name.size() != 1) return -1;
  auto character = static_cast<unsigned char>(name[0]);
  if (character >= 128) return -1;
  return level * 128 + character;
}

void CommandTable::add(std::string_view name, Handler handler) {
  int at = slot(name);
  // A name no file can hold, or a second room's claim on a command, is a
  // fault of the program itself.
  if (at < 0 || handlers_[at]) std::abort();
  handlers_[at] = std::move(handler);
}

const CommandTable::Handler* CommandTable::find(std::string_view name) const {
  int at = slot(name);
  if (at < 0 || !handlers_[at]) return nullptr;
  return &handlers_[at];
}

}  // namespace voxmere::preview
