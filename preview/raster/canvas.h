// The terminal's 640x350 screen of 16-colour palette indexes, and the
// drawing primitives RIPscrip is made of. Every primitive draws only inside
// the clip rectangle it is given, which lies inside the screen.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "preview/raster/palette.h"

namespace voxmere::preview {

inline constexpr int kScreenWidth = 640;
inline constexpr int kScreenHeight = 350;

// Corners inclusive, as RIPscrip gives them.
struct Rect {
  int x0, y0, x1, y1;
  bool empty() const { return x0 > x1 || y0 > y1; }
  bool contains(int x, int y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
  bool operator==(const Rect&) const = default;
};

inline constexpr Rect kScreen{0, 0, kScreenWidth - 1, kScreenHeight - 1};

// `r` cut down to `within`; empty when they do not meet.
Rect intersect(const Rect& r, const Rect& within);
// `r` with `by` more pixels on each side.
Rect grow(const Rect& r, int by);

enum class WriteMode { kCopy, kXor };

// How a pasted image meets the screen: BGI's putimage operations.
enum class PasteMode { kCopy, kXor, kOr, kAnd, kNot };

// A rectangle of palette indexes, row by row from the top-left pixel.
struct Image {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;
  bool operator==(const Image&) const = default;
};

// 16 bits as BGI takes them: the least significant one for a line's first
// pixel (RIPscrip's dotted style 0x3333 is 0xCCCC here).
using LinePattern = uint16_t;
inline constexpr LinePattern kSolidLine = 0xFFFF;

// Eight rows of eight pixels, the most significant bit on the left; laid on
// the screen from its top-left corner, so patterns of neighbouring bars meet.
using FillPattern = std::array<uint8_t, 8>;

class Canvas {
 public:
  Canvas();

  uint8_t pixel(int x, int y) const { return pixels_[y * kScreenWidth + x]; }
  const uint8_t* row(int y) const { return &pixels_[y * kScreenWidth]; }

  const std::array<uint8_t, 16>& palette() const { return palette_; }
  void setPaletteEntry(int entry, int ega) { palette_[entry] = static_cast<uint8_t>(ega); }
  void resetPalette();

  void plot(const Rect& clip, int x, int y, uint8_t colour, WriteMode mode);
  void fill(const Rect& clip, Rect area, uint8_t colour);
  // `on` where the pattern has a bit, `off` elsewhere.
  void fillPattern(const Rect& clip, Rect area, const FillPattern& pattern, uint8_t on,
                   uint8_t off);
  // From (x0,y0) to (x1,y1), both ends drawn, stepped as walkLine steps;
  // bit i % 16 of the pattern decides the i-th pixel from the line's upper
  // end. A thick line is three pixels wide: three rows for a line that is
  // wider than high, else three columns.
  void line(const Rect& clip, int x0, int y0, int x1, int y1, uint8_t colour, LinePattern pattern,
            bool thick, WriteMode mode);
  // Moves `area` up by `rows` pixels and fills the rows freed at its bottom.
  void scrollUp(Rect area, int rows, uint8_t fill);

  // The pixels of `area`, which lies inside the screen.
  Image copy(const Rect& area) const;

  // How many pixels the primitives have set or tried to set so far (a
  // pixel plotted outside the clip counts too; an area counts what of it
  // lies inside): a measure of the work a drawing caused.
  uint64_t work() const { return work_; }
  // Once work() passes `limit`, the primitives draw nothing more: the
  // screen stays as it was before the one that passed it.
  void limitWork(uint64_t limit) { workLimit_ = limit; }
  bool pastWorkLimit() const { return work_ > workLimit_; }
  // `image` with its top-left pixel at (x, y), only where it meets `clip`.
  void paste(const Rect& clip, int x, int y, const Image& image, PasteMode mode);

 private:
  // Counts every pixel of `area`, inside the screen: false when that
  // passes the limit, and nothing may be drawn.
  bool countWork(const Rect& area);

  std::vector<uint8_t> pixels_;
  std::array<uint8_t, 16> palette_;
  uint64_t work_ = 0;
  uint64_t workLimit_ = UINT64_MAX;
};

}  // namespace voxmere::preview
