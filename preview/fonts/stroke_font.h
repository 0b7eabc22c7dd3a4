// Stroked fonts: each glyph an advance and pen strokes, in font units, x to
// the right from the glyph's origin and y downwards from the baseline. They
// come from BGI stroked font files (.CHR, a terminal's own fonts; bgi_font.h) or from
// Hershey font files (.jhf), which stand in for them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/file_system.h"

namespace voxmere::preview {

struct StrokePoint {
  int8_t x, y;
  bool operator==(const StrokePoint&) const = default;
};

// Marks a lift of the pen between two strokes.
inline constexpr StrokePoint kPenUp{-128, -128};

struct StrokeGlyph {
  int advance = 0;
  std::vector<StrokePoint> points;  // strokes separated by kPenUp
};

class StrokeFont {
 public:
  enum class Origin {
    kHershey,  // capitals 21 units high, scaled to the terminal font's
    kBgi,      // a terminal's own font: one unit a pixel at size 4
  };

  StrokeFont() = default;

  // The printable ASCII glyphs, 32-126, of a Hershey file's text `source`.
  // On failure, nothing and `error` says why.
  static std::optional<StrokeFont> fromHershey(std::string_view source, std::string& error);
  // The same, the file read through `files`.
  static std::optional<StrokeFont> loadHershey(FileSystem& files, const std::string& path,
                                               std::string& error);

  Origin origin() const { return origin_; }
  // A terminal font's height from its capitals' top to its descenders'
  // bottom, in its units, as its file's header says; 0 for a Hershey font.
  int height() const { return height_; }
  // The glyph of `byte`, or nullptr when the font has none.
  const StrokeGlyph* glyph(unsigned char byte) const {
    return byte < glyphs_.size() && present_[byte] ? &glyphs_[byte] : nullptr;
  }

  // The capitals' height in a Hershey font's units.
  static constexpr int kHersheyCapitals = 21;

 private:
  Origin origin_ = Origin::kHershey;
  int height_ = 0;
  std::vector<StrokeGlyph> glyphs_;  // by byte
  std::vector<bool> present_;

  friend class StrokeFontBuilder;
};

// Fills a font glyph by glyph; the readers of the two formats use it.
class StrokeFontBuilder {
 public:
  explicit StrokeFontBuilder(StrokeFont::Origin origin);
  void add(unsigned char byte, StrokeGlyph glyph);
  void setHeight(int height) { font_.height_ = height; }
  StrokeFont finish() { return std::move(font_); }

 private:
  StrokeFont font_;
};

// What a character the font lacks is drawn as: a box of the capitals'
// height, in Hershey units.
const StrokeGlyph& fallbackStrokeGlyph();

}  // namespace voxmere::preview
