// Writing bytes straight to a file descriptor, without buffering or
// allocating: for the error report and the key prompt.
#pragma once

#include <string_view>

namespace voxmere {

// Writes all of `bytes` to `fd`, going on after interruptions and partial
// writes; stops quietly when the descriptor takes nothing more.
void writeFully(int fd, std::string_view bytes);

}  // namespace voxmere
