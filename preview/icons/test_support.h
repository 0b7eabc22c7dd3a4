// Icon files for the tests.
#pragma once

#include <string>

namespace voxmere::preview {

// The bytes of a width x height icon file of one colour, built byte by byte
// in the layout an icon file has.
std::string iconFileOf(int width, int height, int colour);

}  // namespace voxmere::preview
