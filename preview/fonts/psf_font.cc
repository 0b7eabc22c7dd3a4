#include "preview/fonts/psf_font.h"

#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "runtime/cp437.h"

namespace voxmere::preview {
namespace {

constexpr size_t kMostBytes = 1 << 20;  // far above any console font

bool readAll(const std::string& path, std::vector<uint8_t>& bytes, std::string& error) {
  errno = 0;
  gzFile file = gzopen(path.c_str(), "rb");
  if (file == nullptr) {
    error = errno ? std::strerror(errno) : "cannot be opened";
    return false;
  }
  bytes.resize(kMostBytes + 1);
  int got = gzread(file, bytes.data(), static_cast<unsigned>(bytes.size()));
  int zlibError = Z_OK;
  const char* message = got < 0 ? gzerror(file, &zlibError) : nullptr;
  std::string reason = message ? message : "";
  if (zlibError == Z_ERRNO) reason = std::strerror(errno);
  gzclose(file);
  if (got < 0) {
    error = reason.empty() ? "cannot be read" : reason;
    return false;
  }
  if (static_cast<size_t>(got) > kMostBytes) {
    error = "too large for a console font";
    return false;
  }
  bytes.resize(got);
  return true;
}

}  // namespace

std::optional<CodePageGlyphs> readPsfFont(const std::string& path, int height, std::string& error) {
  std::vector<uint8_t> bytes;
  if (!readAll(path, bytes, error)) return std::nullopt;
  constexpr uint8_t kMagic0 = 0x36, kMagic1 = 0x04;
  constexpr uint8_t kMode512 = 0x01, kModeHasTable = 0x02, kModeHasSequences = 0x04;
  if (bytes.size() < 4 || bytes[0] != kMagic0 || bytes[1] != kMagic1) {
    error = "not a PSF1 console font";
    return std::nullopt;
  }
  int mode = bytes[2];
  size_t count = mode & kMode512 ? 512 : 256;
  if (bytes[3] != height) {
    error = "glyphs are " + std::to_string(bytes[3]) + " rows high, not " + std::to_string(height);
    return std::nullopt;
  }
  if (!(mode & (kModeHasTable | kModeHasSequences))) {
    error = "the font has no Unicode table";
    return std::nullopt;
  }
  size_t tableAt = 4 + count * height;
  if (bytes.size() < tableAt) {
    error = "the font ends inside its glyphs";
    return std::nullopt;
  }

  // Unicode table: for each glyph 16-bit characters up to 0xFFFF;
  // 0xFFFE starts character sequences, which are not drawn.
  std::unordered_map<char32_t, size_t> glyphOf;
  size_t glyph = 0;
  bool inSequences = false;
  for (size_t at = tableAt; at + 1 < bytes.size() && glyph < count; at += 2) {
    unsigned value = bytes[at] | bytes[at + 1] << 8;
    if (value == 0xFFFF) {
      ++glyph;
      inSequences = false;
    } else if (value == 0xFFFE) {
      inSequences = true;
    } else if (!inSequences) {
      glyphOf.emplace(static_cast<char32_t>(value), glyph);
    }
  }

  CodePageGlyphs font;
  font.height = height;
  font.rows.assign(256 * static_cast<size_t>(height), 0);
  for (int byte = 0; byte < 256; ++byte) {
    auto found = glyphOf.find(cp437Character(static_cast<unsigned char>(byte)));
    font.found[byte] = found != glyphOf.end();
    if (font.found[byte]) {
      std::memcpy(&font.rows[byte * height], &bytes[4 + found->second * height], height);
    }
  }
  return font;
}

}  // namespace voxmere::preview
