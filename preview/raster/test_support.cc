#include "preview/test_support.h"

#include <gtest/gtest.h>
#include <png.h>
#include <stdlib.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "preview/drawing.h"

namespace voxmere::preview {

const Fonts& testFonts() {
  static const std::optional<Fonts> fonts = [] {
    std::string error;
    std::optional<Fonts> loaded = loadFonts(debianFontFiles(), error);
    if (!loaded) ADD_FAILURE() << "the fonts are not installed: " << error;
    return loaded;
  }();
  if (!fonts) {
    static const Fonts empty{};
    return empty;
  }
  return *fonts;
}

const CellFont& testCellFont() {
  static const std::optional<CellFont> font = [] {
    std::string error;
    std::optional<CellFont> loaded = loadCellFont(debianFontFiles(), error);
    if (!loaded) ADD_FAILURE() << "the cell font is not installed: " << error;
    return loaded;
  }();
  if (!font) {
    static const CellFont empty{};
    return empty;
  }
  return *font;
}

std::string readFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

namespace {

// The rows of `character`'s glyph in the PSF1 font at `path` of 512 glyphs
// `Rows` high, found by this test code itself; all zero when it has none.
template <size_t Rows>
std::array<uint8_t, Rows> psfRows(const std::string& path, char32_t character) {
  std::string bytes;
  gzFile file = gzopen(path.c_str(), "rb");
  if (file == nullptr) return {};
  char buffer[4096];
  for (int got; (got = gzread(file, buffer, sizeof buffer)) > 0;) bytes.append(buffer, got);
  gzclose(file);
  // PSF1: 4 header bytes, 512 glyphs, then each glyph's little-endian
  // characters up to 0xFFFF.
  size_t table = 4 + 512 * Rows;
  size_t glyph = 0;
  for (size_t at = table; at + 1 < bytes.size(); at += 2) {
    unsigned value = static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8;
    if (value == 0xFFFF) {
      ++glyph;
    } else if (value == character) {
      std::array<uint8_t, Rows> rows;
      for (size_t row = 0; row < Rows; ++row) {
        rows[row] = static_cast<uint8_t>(bytes[4 + glyph * Rows + row]);
      }
      return rows;
    }
  }
  return {};
}

}  // namespace

std::array<uint8_t, 8> consoleFontRows(char32_t character) {
  return psfRows<8>(debianFontFiles().bitmap.path, character);
}

std::array<uint8_t, 16> cellFontRows(char32_t character) {
  return psfRows<16>(debianFontFiles().cells.path, character);
}

std::string testDataPath(const std::string& name) {
  return std::string(VOXMERE_SOURCE_DIR) + "/preview/testdata/" + name;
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

namespace {

class AllPages : public PageSink {
 public:
  bool pageEnds(const Canvas& screen, int) override {
    pages.push_back(screen);
    return true;
  }
  std::vector<Canvas> pages;
};

}  // namespace

DrawnScene drawScene(const std::string& bytes, IconLibrary* icons) {
  AllPages sink;
  Interpreter interpreter(testFonts(), sink, icons);
  drawBytes(bytes, interpreter);
  return {sink.pages, interpreter.skipped()};
}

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
