// RIPscrip icon files (.ICN): an image in the layout of BGI's getimage
// buffer for the 16-colour EGA and VGA modes.
//
// Bytes 0-1 and 2-3 are the width and the height less one (little-endian
// 16-bit); then, for each row from the top, four bit planes of
// ceil(width / 8) bytes each, the intensity plane (colour bit 3) first,
// then red, green and blue (bit 0), the leftmost pixel in each byte's most
// significant bit. Bytes after the last row (BGI leaves a reserved word)
// are ignored.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "preview/raster/canvas.h"

namespace voxmere::preview {

// No icon is larger than the screen.
inline constexpr int kLargestIconWidth = kScreenWidth;
inline constexpr int kLargestIconHeight = kScreenHeight;

// The image, or nothing and `problem` saying why the bytes are no icon.
std::optional<Image> readIcon(std::string_view bytes, std::string& problem);

}  // namespace voxmere::preview
