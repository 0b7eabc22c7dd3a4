// Writing bytes straight to a file descriptor, without buffering or
// allocating: for the error report, the notices and the key prompt.
#pragma once

#include <string_view>

namespace voxmere {

// Writes all of `bytes` to `fd`, going on after interruptions and partial
// writes. False, with errno set, when the descriptor took not all of them.
bool writeFully(int fd, std::string_view bytes);

}  // namespace voxmere
