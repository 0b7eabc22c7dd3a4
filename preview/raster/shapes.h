// The curved and filled shapes of BGI, which RIPscrip's shapes are: ellipse
// arcs, filled ellipses and pie slices, filled polygons, flood fill and
// Bezier curves, each drawn only inside the clip rectangle it is given.
#pragma once

#include <cstdint>
#include <vector>

#include "preview/raster/canvas.h"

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

// The radii of a curve as given: an ellipse's two, or a circle's radius
// and its height, the radius times the screen's aspect (0.775) rounded
// down. Thin outlines and fills draw a zero radius as one pixel; the thick
// outline of an arc or an oval without any radius is not drawn (a pie
// slice's is, along the thin curve).
struct Radii {
  int x, y;
  bool operator==(const Radii&) const = default;
};

Radii ellipseRadii(int rx, int ry);
Radii circleRadii(int radius);

// The arc of the curve around (cx, cy) from angle `start` counter-clockwise
// to `end` in degrees (0 is three o'clock; 0 to 360 is the whole curve;
// equal angles draw nothing thin, the whole curve thick, as the terminal
// draws them). A thin arc is the curve's pixels between the rays to its
// ends; a thick one is a polyline of thick lines through the points of
// each whole degree from start to end.
void drawArc(Canvas& canvas, const Rect& clip, int cx, int cy, int start, int end, Radii radii,
             const Pen& pen);

// The point of the curve at a whole degree as the terminal computes it:
// each part from a table of sines (16384 to one), rounded down with y
// counted upwards. Pie slices' sides end there and thick arcs pass there.
Point arcPoint(int cx, int cy, int angle, Radii radii);

// The whole ellipse filled, then its outline: the thin curve, or when
// thick the thick ellipse (thick lines through each whole degree's point).
void drawFilledEllipse(Canvas& canvas, const Rect& clip, int cx, int cy, Radii radii,
                       const Fill& fill, const Pen& pen);

// The slice between the arc and the centre filled, then its outline: the
// arc (its thin curve, or when thick a pen three pixels across along it)
// and two lines from the centre to the arc's ends, which the fill reaches
// a little past. The slice runs from the smaller angle to the larger,
// whichever comes first; equal angles draw a line of no length at the
// centre in the pen (one pixel, or three of a column thick).
void drawPieSlice(Canvas& canvas, const Rect& clip, int cx, int cy, int start, int end, Radii radii,
                  const Fill& fill, const Pen& pen);

// A straight line in the pen, its pattern from the line's upper end.
void drawLine(Canvas& canvas, const Rect& clip, Point from, Point to, const Pen& pen);

// The edges from point to point; `closed` adds the edge back to the first.
void drawPolyline(Canvas& canvas, const Rect& clip, const std::vector<Point>& points, bool closed,
                  const Pen& pen);

// The inside of the polygon (pixels inside an odd number of times) filled,
// each row between the edges' crossings rounded towards each edge's upper
// end, then its outline, which colour 0 leaves out. The fill ignores the
// write mode.
void drawFilledPolygon(Canvas& canvas, const Rect& clip, const std::vector<Point>& points,
                       const Fill& fill, const Pen& pen);

// The points of the Bezier curve from p0 to p3 pulled towards p1 and p2,
// as the terminal steps it: p0, then its parameter from 0 by 1/segments
// while it is at most 1, each point cut down to whole pixels, then p3
// itself (so segments + 3 points, or segments + 2 where the sum of steps
// passed 1; the steps from p0 to itself show in thick lines). A segment
// count of 0 draws 200 segments.
std::vector<Point> bezierPoints(Point p0, Point p1, Point p2, Point p3, int segments);

// A place a flood fill goes on from, and the way it went to get there: 1
// down, -1 up, 0 for the first.
struct FloodSeed {
  int x, y, direction;
};

// What a flood fill keeps between fills so that each costs only the area
// it fills: a mark per screen pixel, and its seeds.
struct FloodScratch {
  std::vector<uint8_t> marks;
  std::vector<FloodSeed> seeds;
};

// Fills the area around (x, y) that pixels of colour `border` enclose
// (or the clip's edges), in the fill, as the terminal's fill goes: a span
// runs between border pixels, and the rows above and below are searched
// on from it for more. In a row the fill paints anything but colour 0 in,
// a pixel that already shows what the fill paints there starts no span
// (it passes for one filled); a span that paints only colour 0 searches
// on only the way it came, never back. Nothing when (x, y) is of the
// border colour or outside the clip. Returns the number of pixels filled.
long floodFill(Canvas& canvas, const Rect& clip, int x, int y, uint8_t border, const Fill& fill,
               FloodScratch& scratch);

}  // namespace voxmere::preview
