#include "preview/png_writer.h"

#include <png.h>

#include <cerrno>
#include <cstring>

namespace voxmere::preview {
namespace {

// Where the bytes go and what went wrong, for libpng's callbacks.
struct Output {
  std::FILE* file = nullptr;
  std::string* memory = nullptr;
  char error[160] = "";
};

void onError(png_structp png, png_const_charp message) {
  auto* output = static_cast<Output*>(png_get_error_ptr(png));
  if (output->error[0] == '\0') std::snprintf(output->error, sizeof output->error, "%s", message);
  png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

void onWrite(png_structp png, png_bytep data, size_t length) {
  auto* output = static_cast<Output*>(png_get_io_ptr(png));
  if (output->memory != nullptr) {
    try {
      output->memory->append(reinterpret_cast<const char*>(data), length);
    } catch (...) {
      png_error(png, "out of memory");
    }
    return;
  }
  if (std::fwrite(data, 1, length, output->file) != length) {
    std::snprintf(output->error, sizeof output->error, "%s", std::strerror(errno));
    png_error(png, "write failed");
  }
}

void onFlush(png_structp png) {
  auto* output = static_cast<Output*>(png_get_io_ptr(png));
  if (output->file != nullptr && std::fflush(output->file) != 0) {
    std::snprintf(output->error, sizeof output->error, "%s", std::strerror(errno));
    png_error(png, "flush failed");
  }
}

// Only plain data lives in this frame: libpng leaves it by longjmp.
bool encode(const Canvas& screen, Output& output) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &output, onError, onWarning);
  if (png == nullptr) {
    std::snprintf(output.error, sizeof output.error, "out of memory");
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    if (output.error[0] == '\0') std::snprintf(output.error, sizeof output.error, "out of memory");
    return false;
  }
  png_set_write_fn(png, &output, onWrite, onFlush);
  png_set_IHDR(png, info, kScreenWidth, kScreenHeight, 8, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color colours[16];
  for (int i = 0; i < 16; ++i) {
    Rgb rgb = egaColour(screen.palette()[i]);
    colours[i] = {rgb.red, rgb.green, rgb.blue};
  }
  png_set_PLTE(png, info, colours, 16);
  // Palette images gain nothing from filters; leaving them out is faster.
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_write_info(png, info);
  for (int y = 0; y < kScreenHeight; ++y) {
    png_write_row(png, const_cast<png_bytep>(screen.row(y)));
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool writePng(const Canvas& screen, std::FILE* file, std::string& error) {
  Output output;
  output.file = file;
  if (!encode(screen, output)) {
    error = output.error;
    return false;
  }
  return true;
}

std::string encodePng(const Canvas& screen) {
  std::string bytes;
  Output output;
  output.memory = &bytes;
  encode(screen, output);
  return bytes;
}

}  // namespace voxmere::preview
