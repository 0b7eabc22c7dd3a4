#include "preview/icons/test_support.h"

namespace voxmere::preview {

std::string iconFileOf(int width, int height, int colour) {
  std::string bytes{static_cast<char>((width - 1) & 0xFF), static_cast<char>((width - 1) >> 8),
                    static_cast<char>((height - 1) & 0xFF), static_cast<char>((height - 1) >> 8)};
  int rowBytes = (width + 7) / 8;
  for (int y = 0; y < height; ++y) {
    for (int bit : {3, 2, 1, 0}) bytes += std::string(rowBytes, (colour >> bit) & 1 ? '\xFF' : 0);
  }
  return bytes;
}

}  // namespace voxmere::preview
