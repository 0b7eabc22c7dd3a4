// The screen as a PNG: 640x350, 8 bits per pixel, indexed by its 16-colour
// palette.
#pragma once

#include <cstdio>
#include <string>

#include "preview/canvas.h"

namespace voxmere::preview {

// Writes to `file`; on failure false and `error` says why.
bool writePng(const Canvas& screen, std::FILE* file, std::string& error);

// The same bytes, in memory.
std::string encodePng(const Canvas& screen);

}  // namespace voxmere::preview
