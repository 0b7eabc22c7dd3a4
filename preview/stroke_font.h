// Stroked fonts 1-4 from Hershey font files (.jhf): each glyph a left and
// right edge and pen strokes, in font units with y growing downwards, the
// capitals' top at -12 and the baseline at 9.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace voxmere::preview {

struct StrokePoint {
  int8_t x, y;
  bool operator==(const StrokePoint&) const = default;
};

// Marks a lift of the pen between two strokes.
inline constexpr StrokePoint kPenUp{-128, -128};

struct StrokeGlyph {
  int left = 0, right = 0;
  std::vector<StrokePoint> points;  // strokes separated by kPenUp
};

inline constexpr int kCapTop = -12;
inline constexpr int kBaseline = 9;

// What a character the font lacks is drawn as: a box from the capitals' top
// to the baseline.
const StrokeGlyph& fallbackStrokeGlyph();

class StrokeFont {
 public:
  // Reads the printable ASCII glyphs, 32-126, of a Hershey file. On failure,
  // nothing and `error` says why.
  static std::optional<StrokeFont> load(const std::string& path, std::string& error);

  // The glyph of `byte`, or nullptr outside printable ASCII.
  const StrokeGlyph* glyph(unsigned char byte) const {
    size_t index = byte - 32u;
    return byte >= 32 && byte <= 126 && index < glyphs_.size() ? &glyphs_[index] : nullptr;
  }

 private:
  std::vector<StrokeGlyph> glyphs_;
};

}  // namespace voxmere::preview
