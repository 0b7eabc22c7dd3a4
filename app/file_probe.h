// The probe for the activity log: it never stops the run and never asks
// anything.
#pragma once

#include "runtime/file_system.h"
#include "runtime/text.h"

namespace voxmere {

// Whether an ordinary file of that name (letter case not significant) is
// there. Any failure, a directory, or a name of 0 or over 78 bytes: false.
bool fileExists(FileSystem& files, const Text& name);

}  // namespace voxmere
