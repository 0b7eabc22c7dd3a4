#include "preview/commands/quiet_commands.h"

namespace voxmere::preview {

void enlistQuietCommands(CommandTable& table) {
  auto nothing = [](const RipCommand&, ArgumentReader&) {};
  for (const char* name : {
           "1M",     // a mouse region: clicked, not seen
           "1K",     // forget the mouse regions
           "#",      // no more RIPscrip: the end of the scene
           "1\x1B",  // a query of the terminal, answered to the host
           "1F",     // does a file exist on the caller's side
           "1R",     // read a scene file from the caller's disk
           "9\x1B",  // a file transfer
       }) {
    table.add(name, nothing);
  }
}

}  // namespace voxmere::preview
