// The curved and filled shapes of BGI, which RIPscrip's shapes are: ellipse
// arcs, filled ellipses and pie slices, filled polygons, flood fill and
// Bezier curves, each drawn only inside the clip rectangle it is given.
#pragma once

#include <cstdint>
#include <vector>

#include "preview/canvas.h"

namespace voxmere::preview {

struct Point {
  int x, y;
  bool operator==(const Point&) const = default;
};

// How outlines are drawn: colour, write mode and thickness. Curves ignore
// the line pattern; straight outlines use it.
struct Pen {
  uint8_t colour = 15;
  LinePattern pattern = kSolidLine;
  bool thick = false;
  WriteMode mode = WriteMode::kCopy;
};

// How areas are filled: the pattern's set bits in `colour`, the others in
// the background colour 0.
struct Fill {
  FillPattern pattern{};
  uint8_t colour = 15;
};

// The aspect of a circle on the 640x350 screen: its height is its radius
// times 0.775, never below one pixel.
int circleHeight(int radius);

// The arc of the ellipse around (cx, cy) with radii rx and ry, from angle
// `start` counter-clockwise to `end` in degrees (0 is three o'clock; 0 to
// 360 is the whole ellipse; equal angles draw nothing).
void drawArc(Canvas& canvas, const Rect& clip, int cx, int cy, int start, int end, int rx, int ry,
             const Pen& pen);

// Where the arc's ends are, as the lines of a pie slice meet them: the
// point at the angle with each part rounded down (y counted upwards).
Point arcPoint(int cx, int cy, int angle, int rx, int ry);

// The whole ellipse filled, then its outline.
void drawFilledEllipse(Canvas& canvas, const Rect& clip, int cx, int cy, int rx, int ry,
                       const Fill& fill, const Pen& pen);

// The slice between the arc and the centre filled, then its outline: the
// arc and two lines from the centre to the arc's ends. The slice runs from
// the smaller angle to the larger, whichever comes first; equal angles
// draw the centre alone.
void drawPieSlice(Canvas& canvas, const Rect& clip, int cx, int cy, int start, int end, int rx,
                  int ry, const Fill& fill, const Pen& pen);

// A straight line in the pen, its pattern from the line's upper end.
void drawLine(Canvas& canvas, const Rect& clip, Point from, Point to, const Pen& pen);

// The edges from point to point; `closed` adds the edge back to the first.
void drawPolyline(Canvas& canvas, const Rect& clip, const std::vector<Point>& points, bool closed,
                  const Pen& pen);

// The inside of the polygon (pixels inside an odd number of times) filled,
// then its outline. The fill ignores the write mode.
void drawFilledPolygon(Canvas& canvas, const Rect& clip, const std::vector<Point>& points,
                       const Fill& fill, const Pen& pen);

// The points of the Bezier curve through p0 and p3 pulled towards p1 and
// p2, at `segments` even steps of its parameter: segments + 1 points.
std::vector<Point> bezierPoints(Point p0, Point p1, Point p2, Point p3, int segments);

// What a flood fill keeps between fills so that each costs only the area
// it fills: a mark per screen pixel, and its seeds.
struct FloodScratch {
  std::vector<uint8_t> marks;
  std::vector<Point> seeds;
};

// Fills the area around (x, y) that pixels of colour `border` enclose
// (or the clip's edges), in the fill. Nothing when (x, y) is of the border
// colour or outside the clip. Returns the number of pixels filled.
long floodFill(Canvas& canvas, const Rect& clip, int x, int y, uint8_t border, const Fill& fill,
               FloodScratch& scratch);

}  // namespace voxmere::preview
