// Which room draws which command: a table from a command's name (its level
// digit, if any, and its command character) to the handler of the room
// that owns it.
#pragma once

#include <array>
#include <functional>
#include <string_view>

#include "preview/rip/meganum.h"
#include "preview/rip/rip_parser.h"

namespace voxmere::preview {

class CommandTable {
 public:
  // A handler gets the command and a reader positioned on its arguments.
  using Handler = std::function<void(const RipCommand&, ArgumentReader&)>;

  // `name` is a command character alone ("L") or after one level digit
  // ("1U"). Each name is added once: two rooms never share a command.
  void add(std::string_view name, Handler handler);
  // Nothing for names no room took, sub-levels ("15L") among them.
  const Handler* find(std::string_view name) const;

 private:
  static int slot(std::string_view name);
  std::array<Handler, 10 * 128> handlers_;
};

// A room's member function as a handler: table.add("L", handler(this, &Shapes::line)).
template <typename Room>
CommandTable::Handler handler(Room* room,
                              void (Room::*member)(const RipCommand&, ArgumentReader&)) {
  return [room, member](const RipCommand& command, ArgumentReader& arguments) {
    (room->*member)(command, arguments);
  };
}

}  // namespace voxmere::preview
