// File routines that never stop the run and never ask anything.
#pragma once

#include "runtime/file_system.h"
#include "runtime/text.h"

namespace voxmere {

// Whether an ordinary file of that name (letter case not significant) is
// there. Any failure, a directory, or a name of 0 or over 78 bytes: false.
bool fileExists(FileSystem& files, const Text& name);

// Deletes the file; a missing or read-only file, or any failure, leaves
// everything as it was, silently.
void removeFileQuietly(FileSystem& files, const Text& name);

}  // namespace voxmere
