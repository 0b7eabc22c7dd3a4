#include "preview/raster/palette.h"

namespace voxmere::preview {

Rgb egaColour(int ega) {
  auto channel = [ega](int strongBit, int weakBit) {
    return static_cast<uint8_t>(((ega >> strongBit) & 1) * 0xAA + ((ega >> weakBit) & 1) * 0x55);
  };
  return {channel(2, 5), channel(1, 4), channel(0, 3)};
}

std::array<uint8_t, 16> defaultPalette() {
  return {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
}

}  // namespace voxmere::preview
