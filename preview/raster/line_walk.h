// The pixels of a straight line as BGI steps them: one per step along the
// longer axis, from the upper end down (a line drawn upwards is the same
// line), the other axis rounded to the nearer pixel, an exact half
// rounded onwards.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace voxmere::preview {

// Calls visit(step, x, y, wide) for each pixel from (x0,y0) to (x1,y1),
// both ends included, counting steps from the upper end (from (x0,y0) when
// both ends share a row); `wide` tells whether the line is wider than high.
template <typename Visit>
void walkLine(int x0, int y0, int x1, int y1, Visit&& visit) {
  if (y0 > y1) {
    std::swap(x0, x1);
    std::swap(y0, y1);
  }
  int dx = std::abs(x1 - x0);
  int dy = y1 - y0;
  int stepX = x0 <= x1 ? 1 : -1;
  bool wide = dx >= dy;
  int along = wide ? dx : dy;
  int across = wide ? dy : dx;
  // Twice the distance past the last pixel centre on the other axis, plus
  // one step's length: the pixel moves once it reaches two steps' length.
  long remainder = along;
  int x = x0;
  int y = y0;
  for (int i = 0; i <= along; ++i) {
    visit(i, x, y, wide);
    remainder += 2L * across;
    bool moves = remainder >= 2L * along;
    if (moves) remainder -= 2L * along;
    if (wide) {
      x += stepX;
      if (moves) ++y;
    } else {
      ++y;
      if (moves) x += stepX;
    }
  }
}

}  // namespace voxmere::preview
