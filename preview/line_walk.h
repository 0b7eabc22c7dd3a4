// The pixels of a straight line, one per step along its longer axis.
#pragma once

#include <algorithm>
#include <cstdlib>

namespace voxmere::preview {

// Calls visit(step, x, y) for each pixel from (x0,y0) to (x1,y1), both ends
// included; `wide` tells visit whether the line is wider than high.
template <typename Visit>
void walkLine(int x0, int y0, int x1, int y1, Visit&& visit) {
  int dx = std::abs(x1 - x0);
  int dy = std::abs(y1 - y0);
  int stepX = x0 < x1 ? 1 : -1;
  int stepY = y0 < y1 ? 1 : -1;
  bool wide = dx >= dy;
  int error = (wide ? dx : dy) / 2;
  int steps = std::max(dx, dy);
  int x = x0;
  int y = y0;
  for (int i = 0; i <= steps; ++i) {
    visit(i, x, y, wide);
    if (wide) {
      x += stepX;
      error -= dy;
      if (error < 0) {
        y += stepY;
        error += dx;
      }
    } else {
      y += stepY;
      error -= dx;
      if (error < 0) {
        x += stepX;
        error += dy;
      }
    }
  }
}

}  // namespace voxmere::preview
