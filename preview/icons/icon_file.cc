#include "preview/icons/icon_file.h"

namespace voxmere::preview {
namespace {

constexpr size_t kHeaderSize = 4;
constexpr int kPlanes = 4;

int word(std::string_view bytes, size_t at) {
  return static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8;
}

// The colour bit each plane holds, in the order the planes are stored.
constexpr int kPlaneBits[kPlanes] = {3, 2, 1, 0};

}  // namespace

std::optional<Image> readIcon(std::string_view bytes, std::string& problem) {
  if (bytes.size() < kHeaderSize) {
    problem = "shorter than an icon's header";
    return std::nullopt;
  }
  int width = word(bytes, 0) + 1, height = word(bytes, 2) + 1;
  if (width > kLargestIconWidth || height > kLargestIconHeight) {
    problem = std::to_string(width) + "x" + std::to_string(height) + " is larger than the screen";
    return std::nullopt;
  }
  size_t rowBytes = (static_cast<size_t>(width) + 7) / 8;
  size_t needed = kHeaderSize + static_cast<size_t>(height) * kPlanes * rowBytes;
  if (bytes.size() < needed) {
    problem = "its " + std::to_string(width) + "x" + std::to_string(height) + " image needs " +
              std::to_string(needed) + " bytes, the file has " + std::to_string(bytes.size());
    return std::nullopt;
  }
  Image image{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height, 0)};
  size_t at = kHeaderSize;
  for (int y = 0; y < height; ++y) {
    uint8_t* row = &image.pixels[static_cast<size_t>(y) * width];
    for (int plane = 0; plane < kPlanes; ++plane) {
      for (int x = 0; x < width; ++x) {
        auto byte = static_cast<unsigned char>(bytes[at + x / 8]);
        if ((byte >> (7 - x % 8)) & 1) row[x] |= 1 << kPlaneBits[plane];
      }
      at += rowBytes;
    }
  }
  return image;
}

}  // namespace voxmere::preview
