// The room of commands a picture never shows: mouse regions, queries, file
// transfers and the end of a scene (1M 1K # 1<ESC> 1F 1R 9<ESC>). They are
// understood and draw nothing.
#pragma once

#include "preview/rip/command_table.h"

namespace voxmere::preview {

void enlistQuietCommands(CommandTable& table);

}  // namespace voxmere::preview
