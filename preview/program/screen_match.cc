// preview_screen_match SCREEN PAGE [DIFFERENCE]: how many pixels of a drawn
// page show the colour a terminal's screen shows there, each colour taken as
// the nearest of the EGA's 64. Prints "MATCHED TOTAL"; with DIFFERENCE it
// also writes that picture: the screen at a third of its brightness, and the
// pixels that differ in pure red (a colour no dimmed pixel has).
#include <png.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

#include "preview/raster/palette.h"

namespace {

using voxmere::preview::egaColour;
using voxmere::preview::Rgb;

struct RgbPicture {
  int width = 0, height = 0;
  std::vector<uint8_t> bytes;  // red, green, blue, row by row
};

bool readPicture(const char* path, RgbPicture& picture) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path) == 0) {
    std::fprintf(stderr, "preview_screen_match: %s: %s\n", path, image.message);
    return false;
  }
  image.format = PNG_FORMAT_RGB;
  picture.width = static_cast<int>(image.width);
  picture.height = static_cast<int>(image.height);
  picture.bytes.resize(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, picture.bytes.data(), 0, nullptr) == 0) {
    std::fprintf(stderr, "preview_screen_match: %s: %s\n", path, image.message);
    png_image_free(&image);
    return false;
  }
  return true;
}

// The nearest of the EGA's 64 colours by squared distance, remembered per
// colour met (a screen holds a few dozen at most).
class NearestEgaColour {
 public:
  int of(const uint8_t* rgb) {
    int key = (rgb[0] << 16) | (rgb[1] << 8) | rgb[2];
    auto [place, added] = known_.try_emplace(key, 0);
    if (added) place->second = search(rgb);
    return place->second;
  }

 private:
  static int search(const uint8_t* rgb) {
    int best = 0;
    int bestDistance = INT_MAX;
    for (int ega = 0; ega < 64; ++ega) {
      Rgb colour = egaColour(ega);
      int red = colour.red - rgb[0], green = colour.green - rgb[1], blue = colour.blue - rgb[2];
      int distance = red * red + green * green + blue * blue;
      if (distance < bestDistance) {
        best = ega;
        bestDistance = distance;
      }
    }
    return best;
  }
  std::unordered_map<int, int> known_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fputs("usage: preview_screen_match SCREEN PAGE [DIFFERENCE]\n", stderr);
    return 2;
  }
  RgbPicture screen, page;
  if (!readPicture(argv[1], screen) || !readPicture(argv[2], page)) return 1;
  if (screen.width != page.width || screen.height != page.height) {
    std::fprintf(stderr, "preview_screen_match: %s is %dx%d, %s %dx%d\n", argv[1], screen.width,
                 screen.height, argv[2], page.width, page.height);
    return 1;
  }
  NearestEgaColour nearest;
  std::vector<uint8_t> difference(screen.bytes.size());
  long matched = 0;
  for (size_t i = 0; i + 2 < screen.bytes.size(); i += 3) {
    bool same = nearest.of(&screen.bytes[i]) == nearest.of(&page.bytes[i]);
    matched += same ? 1 : 0;
    for (size_t c = 0; c < 3; ++c) {
      uint8_t dimmed = static_cast<uint8_t>(screen.bytes[i + c] / 3);
      difference[i + c] = same ? dimmed : (c == 0 ? 0xFF : 0);
    }
  }
  std::printf("%ld %ld\n", matched, static_cast<long>(screen.width) * screen.height);
  if (argc == 4) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(screen.width);
    image.height = static_cast<png_uint_32>(screen.height);
    image.format = PNG_FORMAT_RGB;
    if (png_image_write_to_file(&image, argv[3], 0, difference.data(), 0, nullptr) == 0) {
      std::fprintf(stderr, "preview_screen_match: %s: %s\n", argv[3], image.message);
      return 1;
    }
  }
  return 0;
}
