#include "preview/pages/png_writer.h"

#include <png.h>

namespace voxmere::preview {
namespace {

// Where the bytes go, for libpng's callbacks.
struct Output {
  std::string* bytes = nullptr;
};

// The only failure is memory running out; encode() then gives up.
void onError(png_structp png, png_const_charp) { png_longjmp(png, 1); }

void onWarning(png_structp, png_const_charp) {}

void onWrite(png_structp png, png_bytep data, size_t length) {
  auto* output = static_cast<Output*>(png_get_io_ptr(png));
  try {
    output->bytes->append(reinterpret_cast<const char*>(data), length);
  } catch (...) {
    png_error(png, "out of memory");
  }
}

void onFlush(png_structp) {}

// Only plain data lives in this frame: libpng leaves it by longjmp.
bool encode(const PageImage& page, Output& output) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &output, onError, onWarning);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &output, onWrite, onFlush);
  png_set_IHDR(png, info, page.width, page.height, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color colours[16];
  for (int i = 0; i < 16; ++i) {
    colours[i] = {page.colours[i].red, page.colours[i].green, page.colours[i].blue};
  }
  png_set_PLTE(png, info, colours, 16);
  // Palette images gain nothing from filters; leaving them out is faster.
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_write_info(png, info);
  for (int y = 0; y < page.height; ++y) png_write_row(png, const_cast<png_bytep>(page.row(y)));
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

std::string encodePng(const PageImage& page) {
  std::string bytes;
  Output output;
  output.bytes = &bytes;
  if (!encode(page, output)) bytes.clear();
  return bytes;
}

std::string encodePng(const Canvas& screen) { return encodePng(pageImage(screen)); }

}  // namespace voxmere::preview
