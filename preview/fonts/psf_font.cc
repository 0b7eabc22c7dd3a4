#include "preview/fonts/psf_font.h"

#include <zlib.h>

#include <cstring>
#include <unordered_map>
#include <vector>

#include "runtime/cp437.h"
#include "runtime/folder_files.h"

namespace voxmere::preview {
namespace {

constexpr size_t kMostBytes = 1 << 20;  // far above any console font
constexpr unsigned char kGzipMagic0 = 0x1F, kGzipMagic1 = 0x8B;

bool startsGzip(std::string_view bytes) {
  return bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == kGzipMagic0 &&
         static_cast<unsigned char>(bytes[1]) == kGzipMagic1;
}

// The font's bytes: `file` itself, or what its gzip members hold (bytes
// after the last member that start no other are not the font's). False
// with `error` when a member is broken or the font is too large.
bool fontBytes(std::string_view file, std::vector<uint8_t>& bytes, std::string& error) {
  if (!startsGzip(file)) {
    if (file.size() > kMostBytes) {
      error = "too large for a console font";
      return false;
    }
    bytes.assign(file.begin(), file.end());
    return true;
  }
  bytes.assign(kMostBytes + 1, 0);
  z_stream stream{};
  if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK) {
    error = "out of memory";
    return false;
  }
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(file.data()));
  stream.avail_in = static_cast<uInt>(file.size());
  stream.next_out = bytes.data();
  stream.avail_out = static_cast<uInt>(bytes.size());
  int status = Z_OK;
  for (;;) {
    status = inflate(&stream, Z_NO_FLUSH);
    if (status != Z_STREAM_END) break;
    std::string_view rest = file.substr(file.size() - stream.avail_in);
    if (!startsGzip(rest)) break;
    inflateReset(&stream);
  }
  size_t got = bytes.size() - stream.avail_out;
  std::string reason = stream.msg != nullptr ? stream.msg : "";
  inflateEnd(&stream);
  if (got > kMostBytes) {
    error = "too large for a console font";
    return false;
  }
  if (status != Z_STREAM_END) {
    error = status == Z_BUF_ERROR || reason.empty() ? "unexpected end of file" : reason;
    return false;
  }
  bytes.resize(got);
  return true;
}

}  // namespace

std::optional<CodePageGlyphs> loadPsfFont(FileSystem& files, const std::string& path, int height,
                                          std::string& error) {
  std::optional<std::string> file =
      readRegularFile(files, path, kMostBytes, "too large for a console font", error);
  if (!file) return std::nullopt;
  return readPsfFont(*file, height, error);
}

std::optional<CodePageGlyphs> readPsfFont(std::string_view file, int height, std::string& error) {
  std::vector<uint8_t> bytes;
  if (!fontBytes(file, bytes, error)) return std::nullopt;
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
