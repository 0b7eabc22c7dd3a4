#include "preview/fonts/stroke_font.h"

#include "runtime/folder_files.h"

namespace voxmere::preview {
namespace {

constexpr int kGlyphs = 95;  // printable ASCII
constexpr int kCoordinateBase = 'R';
constexpr int kHersheyBaseline = 9;     // the row of a Hershey font's baseline
constexpr size_t kMostBytes = 1 << 20;  // far above any Hershey file

}  // namespace

StrokeFontBuilder::StrokeFontBuilder(StrokeFont::Origin origin) {
  font_.origin_ = origin;
  font_.glyphs_.resize(256);
  font_.present_.assign(256, false);
}

void StrokeFontBuilder::add(unsigned char byte, StrokeGlyph glyph) {
  font_.glyphs_[byte] = std::move(glyph);
  font_.present_[byte] = true;
}

const StrokeGlyph& fallbackStrokeGlyph() {
  static const StrokeGlyph box{16, {{3, -21}, {13, -21}, {13, 0}, {3, 0}, {3, -21}}};
  return box;
}

std::optional<StrokeFont> StrokeFont::fromHershey(std::string_view source, std::string& error) {
  // The file's lines may wrap a long glyph; line ends are no part of it.
  std::string text;
  for (char c : source.substr(0, kMostBytes)) {
    if (c != '\n' && c != '\r') text += c;
  }
  StrokeFontBuilder font(Origin::kHershey);
  size_t at = 0;
  for (int index = 0; index < kGlyphs; ++index) {
    // Five columns of glyph number, three of pair count, then the pairs;
    // the first pair is the left and right edge, " R" lifts the pen.
    int pairs = 0;
    if (at + 8 > text.size() || std::sscanf(text.substr(at + 5, 3).c_str(), "%d", &pairs) != 1 ||
        pairs < 1 || at + 8 + 2 * static_cast<size_t>(pairs) > text.size()) {
      error = "not a Hershey font of printable ASCII (glyph " + std::to_string(index + 32) + ")";
      return std::nullopt;
    }
    const char* pair = &text[at + 8];
    int left = pair[0] - kCoordinateBase;
    StrokeGlyph glyph;
    glyph.advance = pair[1] - kCoordinateBase - left;
    for (int i = 1; i < pairs; ++i) {
      const char* p = pair + 2 * i;
      if (p[0] == ' ' && p[1] == 'R') {
        glyph.points.push_back(kPenUp);
      } else {
        glyph.points.push_back({static_cast<int8_t>(p[0] - kCoordinateBase - left),
                                static_cast<int8_t>(p[1] - kCoordinateBase - kHersheyBaseline)});
      }
    }
    font.add(static_cast<unsigned char>(index + 32), std::move(glyph));
    at += 8 + 2 * pairs;
  }
  return font.finish();
}

std::optional<StrokeFont> StrokeFont::loadHershey(FileSystem& files, const std::string& path,
                                                  std::string& error) {
  std::optional<std::string> text =
      readRegularFile(files, path, kMostBytes, "too large for a Hershey font", error);
  if (!text) return std::nullopt;
  return fromHershey(*text, error);
}

}  // namespace voxmere::preview
