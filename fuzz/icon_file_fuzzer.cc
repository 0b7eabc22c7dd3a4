// Arbitrary bytes as an icon file: read within its bytes only (the
// sanitizers watch), and either an image of 1 to 640 by 1 to 350 pixels,
// every one a palette index, or refused with a printable reason.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/property.h"
#include "preview/icons/icon_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace voxmere::preview;
  using voxmere::fuzz::checkRefusalReason;
  using voxmere::fuzz::propertyFailed;
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string problem;
  std::optional<Image> image = readIcon(bytes, problem);
  if (!image) {
    checkRefusalReason(problem);
    return 0;
  }
  if (image->width < 1 || image->width > kLargestIconWidth || image->height < 1 ||
      image->height > kLargestIconHeight) {
    propertyFailed("an icon larger than the screen");
  }
  if (image->pixels.size() != static_cast<size_t>(image->width) * image->height) {
    propertyFailed("the pixels do not fill the icon");
  }
  size_t rowBytes = (static_cast<size_t>(image->width) + 7) / 8;
  if (4 + static_cast<size_t>(image->height) * 4 * rowBytes > size) {
    propertyFailed("an icon made of more bytes than the file has");
  }
  for (uint8_t pixel : image->pixels) {
    if (pixel > 15) propertyFailed("a pixel outside the palette");
  }
  return 0;
}
