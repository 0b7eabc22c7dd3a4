#include "preview/shapes.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "preview/line_walk.h"

namespace voxmere::preview {
namespace {

constexpr double kPi = 3.14159265358979323846;

// One point of an ellipse's first quadrant (y upwards) and whether the
// curve runs flatter than 45 degrees there.
struct QuadrantPoint {
  int x, y;
  bool flat;
};

// The first quadrant of the ellipse as the midpoint algorithm steps it,
// from (0, ry) to (rx, 0).
std::vector<QuadrantPoint> quadrant(int rx, int ry) {
  std::vector<QuadrantPoint> points;
  if (ry == 0) {
    for (int x = 0; x <= rx; ++x) points.push_back({x, 0, true});
    return points;
  }
  const long long rx2 = 1LL * rx * rx, ry2 = 1LL * ry * ry;
  long long x = 0, y = ry;
  // Four times the midpoint's distance function, to stay in integers.
  long long decision = 4 * ry2 - 4 * rx2 * ry + rx2;
  while (2 * ry2 * x < 2 * rx2 * y) {
    points.push_back({static_cast<int>(x), static_cast<int>(y), true});
    ++x;
    if (decision < 0) {
      decision += 4 * (2 * ry2 * x + ry2);
    } else {
      --y;
      decision += 4 * (2 * ry2 * x - 2 * rx2 * y + ry2);
    }
  }
  decision = ry2 * (2 * x + 1) * (2 * x + 1) + 4 * rx2 * (y - 1) * (y - 1) - 4 * rx2 * ry2;
  while (y >= 0) {
    points.push_back({static_cast<int>(x), static_cast<int>(y), false});
    --y;
    if (decision > 0) {
      decision += 4 * (rx2 - 2 * rx2 * y);
    } else {
      ++x;
      decision += 4 * (2 * ry2 * x - 2 * rx2 * y + rx2);
    }
  }
  return points;
}

// The arc from one angle counter-clockwise to another, as a test of a
// point's parametric direction on the ellipse (for (x, y), y upwards, the
// direction (x * ry, y * rx)) by cross products, without trigonometry per
// point. Directions on the arc's ends belong to it.
class ArcRange {
 public:
  // `start` in [0, 360), `end` in (start, start + 360].
  ArcRange(double start, double end)
      : whole_(end - start >= 360),
        wide_(end - start > 180),
        startX_(std::cos(start * kPi / 180)),
        startY_(std::sin(start * kPi / 180)),
        endX_(std::cos(end * kPi / 180)),
        endY_(std::sin(end * kPi / 180)) {}

  bool contains(double x, double y) const {
    if (whole_) return true;
    // A little slack, so that a direction exactly on an end is not lost to
    // the rounding of the end's sine and cosine.
    double slack = 1e-9 * (std::abs(x) + std::abs(y));
    double fromStart = startX_ * y - startY_ * x;  // > 0: counter-clockwise of the start
    double toEnd = x * endY_ - y * endX_;          // > 0: clockwise of the end
    if (!wide_) return fromStart >= -slack && toEnd >= -slack;
    return !(fromStart < -slack && toEnd < -slack);
  }

 private:
  bool whole_, wide_;
  double startX_, startY_, endX_, endY_;
};

std::optional<ArcRange> arcRange(int start, int end) {
  if (start == end) return std::nullopt;
  if (end - start >= 360) return ArcRange(0, 360);
  double from = start % 360;
  double to = end % 360;
  if (to <= from) to += 360;
  return ArcRange(from, to);
}

// A point's parametric direction on the ellipse of radii rx, ry.
double directionX(int x, int ry) { return static_cast<double>(x) * std::max(ry, 1); }
double directionY(int y, int rx) { return static_cast<double>(y) * std::max(rx, 1); }

void plotPen(Canvas& canvas, const Rect& clip, int x, int y, bool flat, const Pen& pen) {
  if (!pen.thick) return canvas.plot(clip, x, y, pen.colour, pen.mode);
  for (int off = -1; off <= 1; ++off) {
    if (flat) {
      canvas.plot(clip, x, y + off, pen.colour, pen.mode);
    } else {
      canvas.plot(clip, x + off, y, pen.colour, pen.mode);
    }
  }
}

void fillSpan(Canvas& canvas, const Rect& clip, int y, int x0, int x1, const Fill& fill) {
  canvas.fillPattern(clip, {x0, y, x1, y}, fill.pattern, fill.colour, 0);
}

int roundToInt(double value) { return static_cast<int>(std::floor(value + 0.5)); }

}  // namespace

int circleHeight(int radius) { return std::max(1, radius * 775 / 1000); }

namespace {

// A thick curve as a DOS terminal draws it: a 3-pixel pen (across rows
// where the curve runs flat, across columns where it runs steep) along the
// ellipse of the same radii centred half a pixel left of and below the
// given centre, each point rounded to the nearer pixel.
void drawThickArc(Canvas& canvas, const Rect& clip, int cx, int cy, const ArcRange& range, int rx,
                  int ry, const Pen& pen) {
  constexpr double kLeft = -0.5, kDown = 0.5;  // the centre line's offset
  const double rx2 = 1.0 * rx * rx, ry2 = 1.0 * ry * ry;
  auto onArc = [&](double x, double y) {  // screen offsets from the true centre
    return range.contains((x - kLeft) * ry, -(y - kDown) * rx);
  };
  for (int x = -rx - 1; x <= rx + 1; ++x) {
    double u = (x - kLeft) / rx;
    if (u * u > 1) continue;
    double v = ry * std::sqrt(1 - u * u);
    if (ry2 * std::abs(x - kLeft) > rx2 * v) continue;  // steep here: the columns' turn
    for (double across : {kDown - v, kDown + v}) {
      int y = roundToInt(across);
      if (onArc(x, across)) plotPen(canvas, clip, cx + x, cy + y, true, pen);
    }
  }
  for (int y = -ry - 1; y <= ry + 1; ++y) {
    double u = (y - kDown) / ry;
    if (u * u > 1) continue;
    double v = rx * std::sqrt(1 - u * u);
    if (rx2 * std::abs(y - kDown) > ry2 * v && v > 0) continue;  // flat here: done above
    for (double along : {kLeft - v, kLeft + v}) {
      int x = roundToInt(along);
      if (onArc(along, y)) plotPen(canvas, clip, cx + x, cy + y, false, pen);
    }
  }
}

}  // namespace

void drawArc(Canvas& canvas, const Rect& clip, int cx, int cy, int start, int end, int rx, int ry,
             const Pen& pen) {
  std::optional<ArcRange> range = arcRange(start, end);
  if (!range) return;
  if (pen.thick && rx > 0 && ry > 0) return drawThickArc(canvas, clip, cx, cy, *range, rx, ry, pen);
  // Each pixel once, even where quadrants meet, so XOR draws it once too.
  std::vector<QuadrantPoint> points = quadrant(rx, ry);
  for (int quarter = 0; quarter < 4; ++quarter) {
    int sx = quarter == 0 || quarter == 3 ? 1 : -1;
    int sy = quarter < 2 ? 1 : -1;
    for (const QuadrantPoint& p : points) {
      if ((sx < 0 && p.x == 0) || (sy < 0 && p.y == 0)) continue;
      int x = sx * p.x, y = sy * p.y;
      if (range->contains(directionX(x, ry), directionY(y, rx))) {
        plotPen(canvas, clip, cx + x, cy - y, p.flat, pen);
      }
    }
  }
}

Point arcPoint(int cx, int cy, int angle, int rx, int ry) {
  // Each part rounded down (y counted upwards), as the terminal places them.
  double radians = angle * kPi / 180;
  // A little slack, so that an exact value (the cosine of 90 degrees is
  // not quite 0 in doubles) is not rounded down past itself.
  auto down = [](double value) { return static_cast<int>(std::floor(value + 1e-9)); };
  return {cx + down(rx * std::cos(radians)), cy - down(ry * std::sin(radians))};
}

namespace {

// The widest x of the ellipse's outline in each row from the top: the
// spans a fill covers.
std::vector<int> halfWidths(int rx, int ry) {
  std::vector<int> widths(ry + 1, 0);
  for (const QuadrantPoint& p : quadrant(rx, ry)) widths[p.y] = std::max(widths[p.y], p.x);
  return widths;
}

}  // namespace

void drawFilledEllipse(Canvas& canvas, const Rect& clip, int cx, int cy, int rx, int ry,
                       const Fill& fill, const Pen& pen) {
  std::vector<int> widths = halfWidths(rx, ry);
  for (int y = -ry; y <= ry; ++y) {
    int width = widths[std::abs(y)];
    fillSpan(canvas, clip, cy + y, cx - width, cx + width, fill);
  }
  drawArc(canvas, clip, cx, cy, 0, 360, rx, ry, pen);
}

void drawPieSlice(Canvas& canvas, const Rect& clip, int cx, int cy, int start, int end, int rx,
                  int ry, const Fill& fill, const Pen& pen) {
  // A DOS terminal's slice always runs from the smaller angle to the larger.
  if (start > end) std::swap(start, end);
  std::optional<ArcRange> range = arcRange(start, end);
  if (!range) {
    canvas.plot(clip, cx, cy, pen.colour, WriteMode::kCopy);  // a slice of nothing: its centre
    return;
  }
  std::vector<int> widths = halfWidths(rx, ry);
  for (int y = -ry; y <= ry; ++y) {
    int width = widths[std::abs(y)];
    int row = cy + y;
    if (row < clip.y0 || row > clip.y1) continue;
    int runStart = 0;
    bool inRun = false;
    for (int x = -width; x <= width + 1; ++x) {
      bool inside = x <= width && range->contains(directionX(x, ry), directionY(-y, rx));
      if (inside && !inRun) runStart = x;
      if (!inside && inRun) fillSpan(canvas, clip, row, cx + runStart, cx + x - 1, fill);
      inRun = inside;
    }
  }
  drawArc(canvas, clip, cx, cy, start, end, rx, ry, pen);
  Pen solid = pen;
  solid.pattern = kSolidLine;
  drawLine(canvas, clip, {cx, cy}, arcPoint(cx, cy, start, rx, ry), solid);
  drawLine(canvas, clip, {cx, cy}, arcPoint(cx, cy, end, rx, ry), solid);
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
  std::vector<double> crossings;
  for (int y = top; y <= bottom; ++y) {
    crossings.clear();
    for (size_t i = 0; i < points.size(); ++i) {
      Point a = points[i], b = points[(i + 1) % points.size()];
      if (a.y == b.y) continue;
      if (a.y > b.y) std::swap(a, b);
      if (y < a.y || y >= b.y) continue;
      crossings.push_back(a.x + static_cast<double>(y - a.y) * (b.x - a.x) / (b.y - a.y));
    }
    std::sort(crossings.begin(), crossings.end());
    for (size_t i = 0; i + 1 < crossings.size(); i += 2) {
      fillSpan(canvas, clip, y, static_cast<int>(std::floor(crossings[i])),
               static_cast<int>(std::floor(crossings[i + 1])), fill);
    }
  }
  drawPolyline(canvas, clip, points, true, pen);
}

std::vector<Point> bezierPoints(Point p0, Point p1, Point p2, Point p3, int segments) {
  std::vector<Point> points;
  segments = std::max(segments, 1);
  points.reserve(segments + 1);
  for (int i = 0; i <= segments; ++i) {
    double t = static_cast<double>(i) / segments;
    double u = 1 - t;
    double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    points.push_back({roundToInt(a * p0.x + b * p1.x + c * p2.x + d * p3.x),
                      roundToInt(a * p0.y + b * p1.y + c * p2.y + d * p3.y)});
  }
  return points;
}

long floodFill(Canvas& canvas, const Rect& clip, int x, int y, uint8_t border, const Fill& fill,
               FloodScratch& scratch) {
  if (clip.empty() || !clip.contains(x, y) || canvas.pixel(x, y) == border) return 0;
  // The region first, then the paint: the pattern's colours never stop it.
  // Marks are kept by screen position in the scratch, cleared again after,
  // within the rows and columns the region reached.
  std::vector<uint8_t>& marks = scratch.marks;
  if (marks.empty()) marks.assign(static_cast<size_t>(kScreenWidth) * kScreenHeight, 0);
  auto marksOf = [&](int row) { return &marks[static_cast<size_t>(row) * kScreenWidth]; };
  Rect reached{x, y, x, y};
  long filled = 0;
  std::vector<Point>& seeds = scratch.seeds;
  seeds.assign(1, {x, y});
  while (!seeds.empty()) {
    Point seed = seeds.back();
    seeds.pop_back();
    const uint8_t* pixels = canvas.row(seed.y);
    uint8_t* marked = marksOf(seed.y);
    if (marked[seed.x] || pixels[seed.x] == border) continue;
    int left = seed.x, right = seed.x;
    while (left > clip.x0 && !marked[left - 1] && pixels[left - 1] != border) --left;
    while (right < clip.x1 && !marked[right + 1] && pixels[right + 1] != border) ++right;
    std::fill(marked + left, marked + right + 1, 1);
    filled += right - left + 1;
    reached = {std::min(reached.x0, left), std::min(reached.y0, seed.y),
               std::max(reached.x1, right), std::max(reached.y1, seed.y)};
    // Like a DOS terminal's fill, the rows above and below are searched
    // for more of the area between the clip's first and last columns only:
    // a gap in a border at the very edge does not let the fill through.
    int from = std::max(left, clip.x0 + 1), to = std::min(right, clip.x1 - 1);
    for (int row : {seed.y - 1, seed.y + 1}) {
      if (row < clip.y0 || row > clip.y1) continue;
      const uint8_t* next = canvas.row(row);
      const uint8_t* nextMarked = marksOf(row);
      bool above = false;  // a seed already taken for the run at hand
      for (int px = from; px <= to; ++px) {
        bool open = !nextMarked[px] && next[px] != border;
        if (open && !above) seeds.push_back({px, row});
        above = open;
      }
    }
  }
  for (int py = reached.y0; py <= reached.y1; ++py) {
    uint8_t* marked = marksOf(py);
    int px = reached.x0;
    while (px <= reached.x1) {
      if (!marked[px]) {
        ++px;
        continue;
      }
      int end = px;
      while (end + 1 <= reached.x1 && marked[end + 1]) ++end;
      fillSpan(canvas, clip, py, px, end, fill);
      px = end + 1;
    }
    std::fill(marked + reached.x0, marked + reached.x1 + 1, 0);
  }
  return filled;
}

}  // namespace voxmere::preview
