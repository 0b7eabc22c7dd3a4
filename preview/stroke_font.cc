#include "preview/stroke_font.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace voxmere::preview {
namespace {

constexpr int kGlyphs = 95;  // printable ASCII
constexpr int kCoordinateBase = 'R';
constexpr size_t kMostBytes = 1 << 20;  // far above any Hershey file

}  // namespace

const StrokeGlyph& fallbackStrokeGlyph() {
  static const StrokeGlyph box{
      -8, 8, {{-5, kCapTop}, {5, kCapTop}, {5, kBaseline}, {-5, kBaseline}, {-5, kCapTop}}};
  return box;
}

std::optional<StrokeFont> StrokeFont::load(const std::string& path, std::string& error) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    error = std::strerror(errno);
    return std::nullopt;
  }
  // The file's lines may wrap a long glyph; line ends are no part of it.
  std::string text;
  char buffer[4096];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0 && text.size() < kMostBytes) {
    for (size_t i = 0; i < got; ++i) {
      if (buffer[i] != '\n' && buffer[i] != '\r') text += buffer[i];
    }
  }
  bool failed = std::ferror(file);
  int readError = errno;
  std::fclose(file);
  if (failed) {
    error = std::strerror(readError);
    return std::nullopt;
  }

  StrokeFont font;
  size_t at = 0;
  while (static_cast<int>(font.glyphs_.size()) < kGlyphs) {
    // Five columns of glyph number, three of pair count, then the pairs;
    // the first pair is the left and right edge, " R" lifts the pen.
    int pairs = 0;
    if (at + 8 > text.size() || std::sscanf(text.substr(at + 5, 3).c_str(), "%d", &pairs) != 1 ||
        pairs < 1 || at + 8 + 2 * static_cast<size_t>(pairs) > text.size()) {
      error = "not a Hershey font of printable ASCII (glyph " +
              std::to_string(font.glyphs_.size() + 32) + ")";
      return std::nullopt;
    }
    const char* pair = &text[at + 8];
    StrokeGlyph glyph;
    glyph.left = pair[0] - kCoordinateBase;
    glyph.right = pair[1] - kCoordinateBase;
    for (int i = 1; i < pairs; ++i) {
      const char* p = pair + 2 * i;
      if (p[0] == ' ' && p[1] == 'R') {
        glyph.points.push_back(kPenUp);
      } else {
        glyph.points.push_back({static_cast<int8_t>(p[0] - kCoordinateBase),
                                static_cast<int8_t>(p[1] - kCoordinateBase)});
      }
    }
    font.glyphs_.push_back(std::move(glyph));
    at += 8 + 2 * pairs;
  }
  return font;
}

}  // namespace voxmere::preview
