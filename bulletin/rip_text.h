// Variable text inside a RIPscrip command, made unable to start a command.
#pragma once

#include "runtime/text.h"

namespace voxmere {

// Appends `text` to `out`, made inert: "\" becomes "\\"; "!" and "|"
// become "\!" (a pipe cannot be kept: some terminals end a command even at
// an escaped one); every control byte (below 0x20, and 0x7F) becomes a
// space. Bytes 128-255 pass unchanged.
void appendInertRipText(std::string& out, std::string_view text);
// Whether `text` is inert as it stands: appendInertRipText would append it
// unchanged.
bool isInertRipText(std::string_view text);

}  // namespace voxmere
