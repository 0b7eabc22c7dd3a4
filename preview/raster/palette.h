// The 16-colour RIPscrip palette: each entry one of the EGA's 64 colours.
#pragma once

#include <array>
#include <cstdint>

namespace voxmere::preview {

struct Rgb {
  uint8_t red, green, blue;
  bool operator==(const Rgb&) const = default;
};

// EGA colour `ega` (0-63, bits rgbRGB): the capital bits add 0xAA to their
// channel, the small ones 0x55.
Rgb egaColour(int ega);

// The palette a terminal starts with and that a reset restores: black, blue,
// green, cyan, red, magenta, brown, light grey, dark grey, light blue, light
// green, light cyan, light red, light magenta, yellow, white.
std::array<uint8_t, 16> defaultPalette();

}  // namespace voxmere::preview
