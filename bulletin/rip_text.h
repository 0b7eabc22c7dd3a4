// Variable text inside a RIPscrip command, made unable to start a command.
#pragma once

#include "runtime/text.h"

namespace voxmere {

// What "@" is written as in variable text: code page 437's "ª", drawn by
// every terminal, from which the board's scan for "@" codes (@CLS@,
// @PAUSE@, colours) can never form a code.
inline constexpr char kAtLookAlike = '\xA6';

// Appends `text` to `out`, made inert: "\" becomes "\\"; "!" and "|"
// become "\!" (a pipe cannot be kept: some terminals end a command even at
// an escaped one); "@" becomes kAtLookAlike (the board expands "@" codes in
// every file it sends); every control byte (below 0x20, and 0x7F) becomes a
// space. Bytes 128-255 pass unchanged.
void appendInertRipText(std::string& out, std::string_view text);
// Whether `text` is inert as it stands: appendInertRipText would append it
// unchanged.
bool isInertRipText(std::string_view text);

}  // namespace voxmere
