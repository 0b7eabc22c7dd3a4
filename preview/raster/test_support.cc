#include "preview/raster/test_support.h"

#include <gtest/gtest.h>
#include <png.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace voxmere::preview {

std::string readFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

RgbImage pageColours(const PageImage& page) {
  RgbImage image{page.width, page.height, {}};
  image.pixels.reserve(static_cast<size_t>(page.width) * page.height);
  for (int y = 0; y < page.height; ++y) {
    for (int x = 0; x < page.width; ++x) image.pixels.push_back(page.colours[page.row(y)[x]]);
  }
  return image;
}

RgbImage screenColours(const Canvas& screen) { return pageColours(pageImage(screen)); }

namespace {

RgbImage finishRead(png_image& image, std::string& error) {
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> bytes(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) {
    error = image.message;
    png_image_free(&image);
    return {};
  }
  RgbImage result{static_cast<int>(image.width), static_cast<int>(image.height), {}};
  for (size_t i = 0; i + 2 < bytes.size(); i += 3) {
    result.pixels.push_back({bytes[i], bytes[i + 1], bytes[i + 2]});
  }
  return result;
}

}  // namespace

RgbImage readPngColours(const std::string& path, std::string& error) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    error = image.message;
    return {};
  }
  return finishRead(image, error);
}

RgbImage decodePngColours(const std::string& bytes, std::string& error) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
    error = image.message;
    return {};
  }
  return finishRead(image, error);
}

ScratchDirectory::ScratchDirectory() {
  std::string pattern = (std::filesystem::temp_directory_path() / "preview-test.XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "no scratch directory";
  path_ = pattern;
}

ScratchDirectory::~ScratchDirectory() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

Points pixelsOf(const Canvas& canvas, uint8_t colour) {
  Points points;
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      if (canvas.pixel(x, y) == colour) points.insert({x, y});
    }
  }
  return points;
}

Points rectangle(const Rect& r) {
  Points points;
  for (int y = r.y0; y <= r.y1; ++y) {
    for (int x = r.x0; x <= r.x1; ++x) points.insert({x, y});
  }
  return points;
}

}  // namespace voxmere::preview
