#include "preview/raster/shapes.h"

#include <algorithm>
#include <cstdlib>

#include "preview/raster/line_walk.h"

namespace voxmere::preview {
namespace {

// The segments a Bezier curve of segment count 0 is drawn with.
constexpr int kSegmentsOfZero = 200;

// sin(a) for a = 0..90 degrees, 16384 to one, rounded: the table the
// terminal's curves are computed from.
constexpr int kSineScale = 16384;
constexpr int kQuarterSine[91] = {
    0,     286,   572,   857,   1143,  1428,  1713,  1997,  2280,  2563,  2845,  3126,  3406,
    3686,  3964,  4240,  4516,  4790,  5063,  5334,  5604,  5872,  6138,  6402,  6664,  6924,
    7182,  7438,  7692,  7943,  8192,  8438,  8682,  8923,  9162,  9397,  9630,  9860,  10087,
    10311, 10531, 10749, 10963, 11174, 11381, 11585, 11786, 11982, 12176, 12365, 12551, 12733,
    12911, 13085, 13255, 13421, 13583, 13741, 13894, 14044, 14189, 14330, 14466, 14598, 14726,
    14849, 14968, 15082, 15191, 15296, 15396, 15491, 15582, 15668, 15749, 15826, 15897, 15964,
    16026, 16083, 16135, 16182, 16225, 16262, 16294, 16322, 16344, 16362, 16374, 16382, 16384};

int sine(int degrees) {
  int a = ((degrees % 360) + 360) % 360;
  if (a <= 90) return kQuarterSine[a];
  if (a <= 180) return kQuarterSine[180 - a];
  if (a <= 270) return -kQuarterSine[a - 180];
  return -kQuarterSine[360 - a];
}

int cosine(int degrees) { return sine(degrees + 90); }

long long floorDiv(long long value, long long by) {
  long long q = value / by;
  return (value % by != 0 && (value < 0) != (by < 0)) ? q - 1 : q;
}

// A point of a curve relative to its centre, y counted upwards.
struct Offset {
  long long x, y;
};

long long cross(Offset a, Offset b) { return a.x * b.y - a.y * b.x; }

// The exact point at a whole degree in 16384ths of a pixel.
Offset scaledPointAt(int angle, Radii radii) {
  return {1LL * radii.x * cosine(angle), 1LL * radii.y * sine(angle)};
}

// The point at a whole degree, each part rounded down: thick arcs pass
// there and pie slices' sides end there.
Offset pointAt(int angle, Radii radii) {
  Offset exact = scaledPointAt(angle, radii);
  return {floorDiv(exact.x, kSineScale), floorDiv(exact.y, kSineScale)};
}

long long roundedAway(long long value) {  // from zero
  return value >= 0 ? -floorDiv(-value, kSineScale) : floorDiv(value, kSineScale);
}

// One point of a curve's first quadrant (y upwards), and whether the step
// that reached it ran along a row (the curve flatter than 45 degrees
// there): thick outlines draw a pen across the row there, across the
// column elsewhere.
struct QuadrantPoint {
  int x, y;
  bool flat;
};

// A curve's first quadrant as x^2 * xWeight + y^2 * yWeight = level,
// stepped from (0, top) to the x axis: one pixel per column while the
// curve runs flat and one per row after, each time the one of the two
// candidates at which the equation's error is smaller, as BGI steps its
// curves (not the midpoint between them).
struct Conic {
  long long xWeight, yWeight, level;
  int top;
};

std::vector<QuadrantPoint> quadrant(const Conic& conic) {
  std::vector<QuadrantPoint> points;
  auto error = [&](long long x, long long y) {
    return conic.xWeight * x * x + conic.yWeight * y * y - conic.level;
  };
  long long x = 0, y = conic.top;
  while (conic.xWeight * x < conic.yWeight * y) {
    points.push_back({static_cast<int>(x), static_cast<int>(y), true});
    ++x;
    if (error(x, y) + error(x, y - 1) >= 0) --y;  // a tie steps down too
  }
  bool reachedAlongRow = !points.empty();
  while (y >= 0) {
    points.push_back({static_cast<int>(x), static_cast<int>(y), reachedAlongRow});
    reachedAlongRow = false;
    if (--y < 0) break;
    if (error(x, y) + error(x + 1, y) < 0) ++x;
  }
  return points;
}

// The curve a thin outline follows; a zero radius is drawn as one. As the
// terminal's: x^2 + y^2 * ratio = rx^2 with the ratio of the squares of
// the radii cut down to hundredths, or x^2 * ratio + y^2 = ry^2 the other
// way round for a curve taller than wide, so that its middle rows bulge a
// little past the smaller radius while the ends of its axes stay.
Conic conicOf(Radii radii) {
  const long long rx = std::max(radii.x, 1), ry = std::max(radii.y, 1);
  if (rx >= ry) return {100, 100 * rx * rx / (ry * ry), 100 * rx * rx, static_cast<int>(ry)};
  return {100 * ry * ry / (rx * rx), 100, 100 * ry * ry, static_cast<int>(ry)};
}

// Radii at least one pixel, as thin outlines and fills take them.
Radii atLeastOne(Radii radii) { return {std::max(radii.x, 1), std::max(radii.y, 1)}; }

// Where a part of the turn from one whole degree counter-clockwise to
// another begins and ends, as rays from the centre through two points;
// points on either ray belong to the part.
class Sector {
 public:
  Sector(int start, int end, Offset from, Offset to) {
    int span = end - start;
    whole_ = span >= 360;
    wide_ = (((span % 360) + 360) % 360) > 180;
    from_ = from;
    to_ = to;
    // Tiny curves: the angle's own direction where a point is the centre.
    if (from_.x == 0 && from_.y == 0) from_ = {cosine(start), sine(start)};
    if (to_.x == 0 && to_.y == 0) to_ = {cosine(end), sine(end)};
  }

  bool whole() const { return whole_; }
  Offset from() const { return from_; }
  Offset to() const { return to_; }

  // Whether a point lies counter-clockwise of (or on) the first ray and
  // clockwise of (or on) the second, given on which side of each it is.
  bool holds(long long afterFrom, long long beforeTo) const {
    if (whole_) return true;
    return wide_ ? afterFrom >= 0 || beforeTo >= 0 : afterFrom >= 0 && beforeTo >= 0;
  }

  bool contains(long long x, long long y) const {
    return holds(cross(from_, {x, y}), cross({x, y}, to_));
  }

 private:
  bool whole_ = false, wide_ = false;
  Offset from_{}, to_{};
};

// start <= end < start + 360, or end = start + 360 for a whole turn.
void normalise(int& start, int& end) {
  if (end < start) end += 360 * ((start - end) / 360 + 1);
  if (end - start > 360) end = start + 360;
}

// The part a thin arc covers: between the rays through its start and end
// points with their parts rounded down.
Sector arcSector(int start, int end, Radii radii) {
  return Sector(start, end, pointAt(start, radii), pointAt(end, radii));
}

// The part a pie slice's fill covers, a little wider than its outline:
// from the start point rounded away from the centre to the end point with
// x rounded down and y away from the centre.
Sector fillSector(int start, int end, Radii radii) {
  Offset from = scaledPointAt(start, radii), to = scaledPointAt(end, radii);
  return Sector(start, end, {roundedAway(from.x), roundedAway(from.y)},
                {floorDiv(to.x, kSineScale), roundedAway(to.y)});
}

// Calls visit(x, y, flat) for each pixel of a thin curve inside the sector,
// each once (so XOR draws it once too), y counted upwards.
template <typename Visit>
void visitCurve(Radii radii, const Sector& sector, Visit&& visit) {
  std::vector<QuadrantPoint> points = quadrant(conicOf(radii));
  for (int quarter = 0; quarter < 4; ++quarter) {
    int sx = quarter == 0 || quarter == 3 ? 1 : -1;
    int sy = quarter < 2 ? 1 : -1;
    for (const QuadrantPoint& p : points) {
      if ((sx < 0 && p.x == 0) || (sy < 0 && p.y == 0)) continue;
      int x = sx * p.x, y = sy * p.y;
      if (sector.contains(x, y)) visit(x, y, p.flat);
    }
  }
}

// A thick arc: thick lines from the point of each whole degree to the
// next, from start to end. Nothing for a curve with no radius at all.
void drawThickArc(Canvas& canvas, const Rect& clip, int cx, int cy, int start, int end, Radii radii,
                  const Pen& pen) {
  if (radii.x <= 0 && radii.y <= 0) return;
  normalise(start, end);
  Point previous = arcPoint(cx, cy, start, radii);
  for (int angle = start + 1; angle <= end; ++angle) {
    Point next = arcPoint(cx, cy, angle, radii);
    canvas.line(clip, previous.x, previous.y, next.x, next.y, pen.colour, kSolidLine, true,
                pen.mode);
    previous = next;
  }
}

// The outline of a filled shape: its thin curve, or with a thick pen three
// pixels across the row where the curve was stepped along the row, across
// the column elsewhere.
void drawFilledOutline(Canvas& canvas, const Rect& clip, int cx, int cy, Radii radii,
                       const Sector& sector, const Pen& pen) {
  visitCurve(atLeastOne(radii), sector, [&](int x, int y, bool flat) {
    if (!pen.thick) return canvas.plot(clip, cx + x, cy - y, pen.colour, pen.mode);
    for (int off = -1; off <= 1; ++off) {
      if (flat) {
        canvas.plot(clip, cx + x, cy - y + off, pen.colour, pen.mode);
      } else {
        canvas.plot(clip, cx + x + off, cy - y, pen.colour, pen.mode);
      }
    }
  });
}

void fillSpan(Canvas& canvas, const Rect& clip, int y, int x0, int x1, const Fill& fill) {
  canvas.fillPattern(clip, {x0, y, x1, y}, fill.pattern, fill.colour, 0);
}

// The widest x of the curve's outline in each row from the top: the spans
// a fill covers.
std::vector<int> halfWidths(Radii radii) {
  std::vector<int> widths(radii.y + 1, 0);
  for (const QuadrantPoint& p : quadrant(conicOf(radii))) {
    widths[p.y] = std::max(widths[p.y], p.x);
  }
  return widths;
}

// On which side of a sector's ray the pixels of one row of a filled slice
// lie (> 0 counter-clockwise of it, 0 on it). In the rows between the
// centre and the ray's point, the ray is the edge from its upper end to its
// lower one with each row's x moved from the upper end by the part of the
// run the row has reached, rounded towards the upper end, as the terminal's
// fill steps its edges; that x is worked out once a row.
class RowSide {
 public:
  RowSide(Offset ray, long long y) : ray_(ray), y_(y) {
    spans_ = ray.y != 0 && y != 0 && (ray.y > 0 ? y > 0 && y <= ray.y : y < 0 && y >= ray.y);
    if (!spans_) return;
    // Screen rows run downwards: the upper end is the one with the larger y.
    Offset upper = ray.y > 0 ? ray : Offset{0, 0};
    Offset lower = ray.y > 0 ? Offset{0, 0} : ray;
    edgeX_ = upper.x + (upper.y - y) * (lower.x - upper.x) / (upper.y - lower.y);
  }

  long long of(long long x) const {
    if (!spans_) return cross(ray_, {x, y_});
    if (x == edgeX_) return 0;
    // Counter-clockwise of an upward ray is its left, of a downward one its right.
    return (ray_.y > 0) == (x < edgeX_) ? 1 : -1;
  }

 private:
  Offset ray_;
  long long y_;
  bool spans_ = false;
  long long edgeX_ = 0;
};

}  // namespace

Radii ellipseRadii(int rx, int ry) { return {std::max(rx, 0), std::max(ry, 0)}; }

Radii circleRadii(int radius) {
  radius = std::max(radius, 0);
  return {radius, radius * 775 / 1000};
}

void drawArc(Canvas& canvas, const Rect& clip, int cx, int cy, int start, int end, Radii radii,
             const Pen& pen) {
  // Equal angles: nothing thin, the whole curve thick, as on the terminal.
  if (pen.thick) {
    return drawThickArc(canvas, clip, cx, cy, start, start == end ? start + 360 : end, radii, pen);
  }
  if (start == end) return;
  normalise(start, end);
  Radii thin = atLeastOne(radii);
  visitCurve(thin, arcSector(start, end, thin),
             [&](int x, int y, bool) { canvas.plot(clip, cx + x, cy - y, pen.colour, pen.mode); });
}

Point arcPoint(int cx, int cy, int angle, Radii radii) {
  Offset offset = pointAt(angle, radii);
  return {cx + static_cast<int>(offset.x), cy - static_cast<int>(offset.y)};
}

void drawFilledEllipse(Canvas& canvas, const Rect& clip, int cx, int cy, Radii radii,
                       const Fill& fill, const Pen& pen) {
  Radii filled = atLeastOne(radii);
  std::vector<int> widths = halfWidths(filled);
  for (int y = -filled.y; y <= filled.y; ++y) {
    int width = widths[std::abs(y)];
    fillSpan(canvas, clip, cy + y, cx - width, cx + width, fill);
  }
  if (pen.thick) return drawThickArc(canvas, clip, cx, cy, 0, 360, radii, pen);
  drawFilledOutline(canvas, clip, cx, cy, filled, Sector(0, 360, {}, {}), pen);
}

void drawPieSlice(Canvas& canvas, const Rect& clip, int cx, int cy, int start, int end, Radii radii,
                  const Fill& fill, const Pen& pen) {
  // A DOS terminal's slice always runs from the smaller angle to the larger.
  if (start > end) std::swap(start, end);
  if (start == end) {
    // A slice of nothing: a line of no length at its centre, in the pen.
    return canvas.line(clip, cx, cy, cx, cy, pen.colour, kSolidLine, pen.thick, WriteMode::kCopy);
  }
  normalise(start, end);
  Radii filled = atLeastOne(radii);
  Sector area = fillSector(start, end, filled);
  std::vector<int> widths = halfWidths(filled);
  for (int y = -filled.y; y <= filled.y; ++y) {
    int width = widths[std::abs(y)];
    int row = cy - y;
    if (row < clip.y0 || row > clip.y1) continue;
    // Only the columns inside the clip are looked at.
    int first = std::max(-width, clip.x0 - cx), last = std::min(width, clip.x1 - cx);
    const RowSide fromSide(area.from(), y), toSide(area.to(), y);
    int runStart = 0;
    bool inRun = false;
    for (int x = first; x <= last + 1; ++x) {
      bool inside = x <= last && area.holds(fromSide.of(x), -toSide.of(x));
      if (inside && !inRun) runStart = x;
      if (!inside && inRun) fillSpan(canvas, clip, row, cx + runStart, cx + x - 1, fill);
      inRun = inside;
    }
  }
  drawFilledOutline(canvas, clip, cx, cy, filled, arcSector(start, end, filled), pen);
  Pen solid = pen;
  solid.pattern = kSolidLine;
  drawLine(canvas, clip, {cx, cy}, arcPoint(cx, cy, start, radii), solid);
  drawLine(canvas, clip, {cx, cy}, arcPoint(cx, cy, end, radii), solid);
}

void drawLine(Canvas& canvas, const Rect& clip, Point from, Point to, const Pen& pen) {
  canvas.line(clip, from.x, from.y, to.x, to.y, pen.colour, pen.pattern, pen.thick, pen.mode);
}

void drawPolyline(Canvas& canvas, const Rect& clip, const std::vector<Point>& points, bool closed,
                  const Pen& pen) {
  for (size_t i = 1; i < points.size(); ++i) drawLine(canvas, clip, points[i - 1], points[i], pen);
  if (closed && points.size() > 2) drawLine(canvas, clip, points.back(), points.front(), pen);
}

void drawFilledPolygon(Canvas& canvas, const Rect& clip, const std::vector<Point>& points,
                       const Fill& fill, const Pen& pen) {
  if (points.empty()) return;
  int top = points[0].y, bottom = points[0].y;
  for (const Point& p : points) {
    top = std::min(top, p.y);
    bottom = std::max(bottom, p.y);
  }
  top = std::max(top, clip.y0);
  bottom = std::min(bottom, clip.y1);
  std::vector<int> crossings;
  for (int y = top; y <= bottom; ++y) {
    crossings.clear();
    for (size_t i = 0; i < points.size(); ++i) {
      Point a = points[i], b = points[(i + 1) % points.size()];
      if (a.y == b.y) continue;
      if (a.y > b.y) std::swap(a, b);
      if (y < a.y || y >= b.y) continue;
      // From the upper end by the part of the run the row has reached,
      // rounded towards the upper end.
      crossings.push_back(a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y));
    }
    std::sort(crossings.begin(), crossings.end());
    for (size_t i = 0; i + 1 < crossings.size(); i += 2) {
      fillSpan(canvas, clip, y, crossings[i], crossings[i + 1], fill);
    }
  }
  if (pen.colour != 0) drawPolyline(canvas, clip, points, true, pen);
}

std::vector<Point> bezierPoints(Point p0, Point p1, Point p2, Point p3, int segments) {
  std::vector<Point> points;
  if (segments == 0) segments = kSegmentsOfZero;
  segments = std::max(segments, 1);
  points.reserve(segments + 3);
  // The terminal's own arithmetic, in doubles and in this order: the
  // parameter is a running sum of 1/segments (which may end a hair below
  // or above 1), the powers are kept apart, each point is cut down to whole
  // pixels. The curve steps from its start point to each point, the first
  // of them the start point again, and then to its end point in any case.
  points.push_back(p0);
  const double step = 1.0 / segments;
  auto at = [](double u3, double b1, double b2, double t3, int a, int b, int c, int d) {
    return static_cast<int>(u3 * a + b1 * b + b2 * c + t3 * d);
  };
  for (double t = 0; t <= 1.0; t += step) {
    double u = 1 - t;
    double t2 = t * t, t3 = t2 * t, u2 = u * u, u3 = u2 * u;
    double b1 = 3 * t * u2, b2 = 3 * t2 * u;
    points.push_back(
        {at(u3, b1, b2, t3, p0.x, p1.x, p2.x, p3.x), at(u3, b1, b2, t3, p0.y, p1.y, p2.y, p3.y)});
  }
  points.push_back(p3);
  return points;
}

long floodFill(Canvas& canvas, const Rect& clip, int x, int y, uint8_t border, const Fill& fill,
               FloodScratch& scratch) {
  if (clip.empty() || !clip.contains(x, y) || canvas.pixel(x, y) == border) return 0;
  // Each span is painted as it is found. Marks, kept by screen position in
  // the scratch and cleared again after within the rows and columns the
  // fill reached, say what was painted.
  std::vector<uint8_t>& marks = scratch.marks;
  if (marks.empty()) marks.assign(static_cast<size_t>(kScreenWidth) * kScreenHeight, 0);
  auto marksOf = [&](int row) { return &marks[static_cast<size_t>(row) * kScreenWidth]; };
  // Whether a pixel already shows what the fill paints there, in a row the
  // fill paints anything but colour 0 in: the terminal takes such a pixel
  // for one it has filled and starts no span from it.
  auto paintsNothing = [&](int py) { return fill.colour == 0 || fill.pattern[py & 7] == 0; };
  auto showsFill = [&](const uint8_t* pixels, int px, int py) {
    if (paintsNothing(py)) return false;
    return pixels[px] == ((fill.pattern[py & 7] >> (7 - (px & 7))) & 1 ? fill.colour : 0);
  };
  Rect reached{x, y, x, y};
  long filled = 0;
  std::vector<FloodSeed>& seeds = scratch.seeds;
  seeds.assign(1, {x, y, 0});
  bool first = true;
  while (!seeds.empty()) {
    FloodSeed seed = seeds.back();
    seeds.pop_back();
    const uint8_t* pixels = canvas.row(seed.y);
    uint8_t* marked = marksOf(seed.y);
    if (marked[seed.x] || pixels[seed.x] == border) continue;
    if (!first && showsFill(pixels, seed.x, seed.y)) continue;
    first = false;
    int left = seed.x, right = seed.x;
    while (left > clip.x0 && pixels[left - 1] != border) --left;
    while (right < clip.x1 && pixels[right + 1] != border) ++right;
    fillSpan(canvas, clip, seed.y, left, right, fill);
    std::fill(marked + left, marked + right + 1, 1);
    filled += right - left + 1;
    reached = {std::min(reached.x0, left), std::min(reached.y0, seed.y),
               std::max(reached.x1, right), std::max(reached.y1, seed.y)};
    // The rows beyond are searched on from the span, the first span both
    // ways. A span that paints only colour 0 (the fill's colour 0, or its
    // pattern's row empty) does not look back past the span it came from,
    // as the terminal's fill does not.
    const int onward = seed.direction == 0 ? 1 : seed.direction;
    const int directions[2] = {onward, -onward};
    const int count = seed.direction != 0 && paintsNothing(seed.y) ? 1 : 2;
    // Like a DOS terminal's fill, the rows above and below are searched
    // between the clip's first and last columns only: a gap in a border at
    // the very edge does not let the fill through.
    int from = std::max(left, clip.x0 + 1), to = std::min(right, clip.x1 - 1);
    for (int i = 0; i < count; ++i) {
      int row = seed.y + directions[i];
      if (row < clip.y0 || row > clip.y1) continue;
      const uint8_t* next = canvas.row(row);
      const uint8_t* nextMarked = marksOf(row);
      bool inRun = false;  // a seed already taken for the run at hand
      for (int px = from; px <= to; ++px) {
        bool open = !nextMarked[px] && next[px] != border && !showsFill(next, px, row);
        if (open && !inRun) seeds.push_back({px, row, directions[i]});
        inRun = open;
      }
    }
  }
  for (int py = reached.y0; py <= reached.y1; ++py) {
    uint8_t* marked = marksOf(py);
    std::fill(marked + reached.x0, marked + reached.x1 + 1, 0);
  }
  return filled;
}

}  // namespace voxmere::preview
