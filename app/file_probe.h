// The probe for the activity log: it never asks anything, and stops the
// run only when the folder cannot be read.
#pragma once

#include "runtime/file_system.h"
#include "runtime/text.h"

namespace voxmere {

// Whether an ordinary file of that name (letter case not significant) is
// there; a directory is none, and a name of 0 or over 78 bytes is none
// without asking the disk. A listing of the folder that fails is a
// failure: not a file that is missing.
FileResult<bool> fileExists(FileSystem& files, const Text& name);

}  // namespace voxmere
