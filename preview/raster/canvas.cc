#include "preview/raster/canvas.h"

#include <algorithm>
#include <cstring>

#include "preview/raster/line_walk.h"

namespace voxmere::preview {

Rect intersect(const Rect& r, const Rect& within) {
  return {std::max(r.x0, within.x0), std::max(r.y0, within.y0), std::min(r.x1, within.x1),
          std::min(r.y1, within.y1)};
}

Rect grow(const Rect& r, int by) { return {r.x0 - by, r.y0 - by, r.x1 + by, r.y1 + by}; }

Canvas::Canvas() : pixels_(kScreenWidth * kScreenHeight, 0), palette_(defaultPalette()) {}

void Canvas::resetPalette() { palette_ = defaultPalette(); }

bool Canvas::countWork(const Rect& area) {
  work_ += static_cast<uint64_t>(area.x1 - area.x0 + 1) * (area.y1 - area.y0 + 1);
  return work_ <= workLimit_;
}

void Canvas::plot(const Rect& clip, int x, int y, uint8_t colour, WriteMode mode) {
  if (++work_ > workLimit_ || !clip.contains(x, y)) return;
  uint8_t& pixel = pixels_[y * kScreenWidth + x];
  pixel = mode == WriteMode::kXor ? (pixel ^ colour) & 0x0F : colour;
}

void Canvas::fill(const Rect& clip, Rect area, uint8_t colour) {
  area = intersect(area, clip);
  if (area.empty()) return;
  if (!countWork(area)) return;
  for (int y = area.y0; y <= area.y1; ++y) {
    std::memset(&pixels_[y * kScreenWidth + area.x0], colour, area.x1 - area.x0 + 1);
  }
}

void Canvas::fillPattern(const Rect& clip, Rect area, const FillPattern& pattern, uint8_t on,
                         uint8_t off) {
  area = intersect(area, clip);
  if (area.empty()) return;
  if (!countWork(area)) return;
  for (int y = area.y0; y <= area.y1; ++y) {
    uint8_t bits = pattern[y & 7];
    uint8_t* out = &pixels_[y * kScreenWidth];
    for (int x = area.x0; x <= area.x1; ++x) out[x] = (bits >> (7 - (x & 7))) & 1 ? on : off;
  }
}

namespace {

// Cuts the segment at the clip's edges as a DOS terminal does: the point
// outside moves along the segment to the edge it crosses, in integers
// (the quotient truncated), one edge at a time. False when nothing of the
// segment is inside.
bool clipSegment(const Rect& clip, int& ax, int& ay, int& bx, int& by) {
  auto code = [&](int x, int y) {
    return (x < clip.x0 ? 1 : 0) | (x > clip.x1 ? 2 : 0) | (y < clip.y0 ? 4 : 0) |
           (y > clip.y1 ? 8 : 0);
  };
  for (int round = 0; round < 8; ++round) {
    int a = code(ax, ay), b = code(bx, by);
    if ((a | b) == 0) return true;
    if (a & b) return false;
    bool first = a != 0;
    int outside = first ? a : b;
    long ox = first ? ax : bx, oy = first ? ay : by;  // the point that moves
    long ix = first ? bx : ax, iy = first ? by : ay;
    long px, py;
    if (outside & (4 | 8)) {
      py = outside & 8 ? clip.y1 : clip.y0;
      px = ox + (ix - ox) * (py - oy) / (iy - oy);
    } else {
      px = outside & 2 ? clip.x1 : clip.x0;
      py = oy + (iy - oy) * (px - ox) / (ix - ox);
    }
    if (first) {
      ax = static_cast<int>(px), ay = static_cast<int>(py);
    } else {
      bx = static_cast<int>(px), by = static_cast<int>(py);
    }
  }
  return code(ax, ay) == 0 && code(bx, by) == 0;
}

}  // namespace

void Canvas::line(const Rect& clip, int x0, int y0, int x1, int y1, uint8_t colour,
                  LinePattern pattern, bool thick, WriteMode mode) {
  if (clip.empty() || !clipSegment(clip, x0, y0, x1, y1)) return;
  walkLine(x0, y0, x1, y1, [&](int step, int x, int y, bool wide) {
    if (!((pattern >> (step % 16)) & 1)) return;
    if (!thick) {
      plot(clip, x, y, colour, mode);
    } else if (wide) {
      for (int off = -1; off <= 1; ++off) plot(clip, x, y + off, colour, mode);
    } else {
      for (int off = -1; off <= 1; ++off) plot(clip, x + off, y, colour, mode);
    }
  });
}

void Canvas::scrollUp(Rect area, int rows, uint8_t fill) {
  area = intersect(area, kScreen);
  if (area.empty()) return;
  if (!countWork(area)) return;
  int width = area.x1 - area.x0 + 1;
  for (int y = area.y0; y <= area.y1; ++y) {
    uint8_t* out = &pixels_[y * kScreenWidth + area.x0];
    if (y + rows <= area.y1) {
      std::memmove(out, &pixels_[(y + rows) * kScreenWidth + area.x0], width);
    } else {
      std::memset(out, fill, width);
    }
  }
}

Image Canvas::copy(const Rect& area) const {
  Image image;
  if (area.empty()) return image;
  image.width = area.x1 - area.x0 + 1;
  image.height = area.y1 - area.y0 + 1;
  image.pixels.resize(static_cast<size_t>(image.width) * image.height);
  for (int y = 0; y < image.height; ++y) {
    std::memcpy(&image.pixels[static_cast<size_t>(y) * image.width],
                &pixels_[(area.y0 + y) * kScreenWidth + area.x0], image.width);
  }
  return image;
}

void Canvas::paste(const Rect& clip, int x, int y, const Image& image, PasteMode mode) {
  Rect area = intersect({x, y, x + image.width - 1, y + image.height - 1}, clip);
  if (area.empty()) return;
  if (!countWork(area)) return;
  for (int row = area.y0; row <= area.y1; ++row) {
    const uint8_t* from = image.pixels.data() + static_cast<size_t>(row - y) * image.width;
    uint8_t* out = &pixels_[row * kScreenWidth];
    for (int column = area.x0; column <= area.x1; ++column) {
      uint8_t source = from[column - x];
      uint8_t& pixel = out[column];
      switch (mode) {
        case PasteMode::kCopy:
          pixel = source;
          break;
        case PasteMode::kXor:
          pixel ^= source;
          break;
        case PasteMode::kOr:
          pixel |= source;
          break;
        case PasteMode::kAnd:
          pixel &= source;
          break;
        case PasteMode::kNot:
          pixel = ~source & 0x0F;
          break;
      }
    }
  }
}

}  // namespace voxmere::preview
