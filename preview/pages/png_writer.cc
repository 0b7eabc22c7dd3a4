#include "preview/pages/png_writer.h"

#include <png.h>

#include <vector>

namespace voxmere::preview {
namespace {

// Measured on the bench's bulletin, its dense scene and real art: at 4 bits
// a pixel, level 3 and no filter encode a page in a fifth to a third of the
// time 8 bits at zlib's default level took, a bulletin's pages a fifth
// smaller, busy art a sixth larger. Every filter made these pages larger
// and slower; level 4 takes a quarter longer, level 2 makes larger pages.
constexpr int kCompressionLevel = 3;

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

// Two pixels a byte, the left one in the high half, as a 4-bit row holds
// them; an odd last pixel leaves the low half 0.
void packRow(const uint8_t* pixels, int width, png_byte* packed) {
  const int pairs = width / 2;
  for (int i = 0; i < pairs; ++i) {
    packed[i] = static_cast<png_byte>(pixels[2 * i] << 4 | (pixels[2 * i + 1] & 0x0F));
  }
  if (width % 2 != 0) packed[pairs] = static_cast<png_byte>(pixels[width - 1] << 4);
}

// Only plain data lives in this frame: libpng leaves it by longjmp.
// `packed` holds a row of the page at 4 bits a pixel.
bool encode(const PageImage& page, Output& output, png_byte* packed) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &output, onError, onWarning);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &output, onWrite, onFlush);
  png_set_IHDR(png, info, page.width, page.height, 4, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color colours[16];
  for (int i = 0; i < 16; ++i) {
    colours[i] = {page.colours[i].red, page.colours[i].green, page.colours[i].blue};
  }
  png_set_PLTE(png, info, colours, 16);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_compression_level(png, kCompressionLevel);
  png_write_info(png, info);
  for (int y = 0; y < page.height; ++y) {
    packRow(page.row(y), page.width, packed);
    png_write_row(png, packed);
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

std::string encodePng(const PageImage& page) {
  std::string bytes;
  Output output;
  output.bytes = &bytes;
  try {
    std::vector<png_byte> packed(static_cast<size_t>(page.width + 1) / 2);
    if (!encode(page, output, packed.data())) bytes.clear();
  } catch (const std::bad_alloc&) {
    bytes.clear();
  }
  return bytes;
}

std::string encodePng(const Canvas& screen) { return encodePng(pageImage(screen)); }

}  // namespace voxmere::preview
