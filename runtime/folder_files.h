// Files a sysop's folders hold (icons, a terminal's fonts), looked up by
// name in any letter case and read whole through the file seam.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "runtime/file_system.h"

namespace voxmere {

// `name` in `folder`; "" and "." are the current folder.
std::string inFolder(const std::string& folder, const std::string& name);

// The path of `name` in the first of `folders` that holds it; nothing when
// none does.
std::optional<std::string> findInFolders(FileSystem& files, const std::vector<std::string>& folders,
                                         const std::string& name);

// The whole file, or its first `most` + 1 bytes when it is longer; nothing
// and `error` (the system's reason) when it cannot be read.
std::optional<std::string> readWhole(FileSystem& files, const std::string& path, size_t most,
                                     std::string& error);

}  // namespace voxmere
