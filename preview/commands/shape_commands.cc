#include "preview/commands/shape_commands.h"

namespace voxmere::preview {
namespace {

constexpr int kFewestPoints = 2;
constexpr int kMostPoints = 512;

}  // namespace

void ShapeCommands::enlist(CommandTable& table) {
  table.add("X", handler(this, &ShapeCommands::pixel));
  table.add("L", handler(this, &ShapeCommands::line));
  table.add("R", handler(this, &ShapeCommands::rectangle));
  table.add("B", handler(this, &ShapeCommands::bar));
  table.add("C", handler(this, &ShapeCommands::circle));
  table.add("A", handler(this, &ShapeCommands::arc));
  table.add("O", handler(this, &ShapeCommands::ovalArc));
  table.add("V", handler(this, &ShapeCommands::ovalArc));
  table.add("o", handler(this, &ShapeCommands::filledOval));
  table.add("I", handler(this, &ShapeCommands::pieSlice));
  table.add("i", handler(this, &ShapeCommands::ovalPieSlice));
  table.add("Z", handler(this, &ShapeCommands::bezier));
  table.add("P", handler(this, &ShapeCommands::polygon));
  table.add("p", handler(this, &ShapeCommands::filledPolygon));
  table.add("l", handler(this, &ShapeCommands::polyline));
  table.add("F", handler(this, &ShapeCommands::floodFill));
}

Pen ShapeCommands::linePen() const {
  const GraphicsState& state = scene_.state;
  return {state.colour, state.linePattern, state.thickLines, state.writeMode};
}

Pen ShapeCommands::curvePen() const {
  return {scene_.state.colour, kSolidLine, scene_.state.thickLines, WriteMode::kCopy};
}

Fill ShapeCommands::fill() const { return {scene_.state.fillPattern, scene_.state.fillColour}; }

void ShapeCommands::drawLine(int x0, int y0, int x1, int y1) {
  preview::drawLine(scene_.canvas, scene_.clip(), {scene_.screenX(x0), scene_.screenY(y0)},
                    {scene_.screenX(x1), scene_.screenY(y1)}, linePen());
}

void ShapeCommands::pixel(const RipCommand& command, ArgumentReader& args) {
  int x = args.number(2), y = args.lastNumber(2);
  if (scene_.faulty(command, args) || !scene_.drawing()) return;
  scene_.canvas.plot(scene_.clip(), scene_.screenX(x), scene_.screenY(y), scene_.state.colour,
                     WriteMode::kCopy);
}

void ShapeCommands::line(const RipCommand& command, ArgumentReader& args) {
  int x0 = args.number(2), y0 = args.number(2), x1 = args.number(2), y1 = args.lastNumber(2);
  if (scene_.faulty(command, args) || !scene_.drawing()) return;
  drawLine(x0, y0, x1, y1);
}

void ShapeCommands::rectangle(const RipCommand& command, ArgumentReader& args) {
  int x0 = args.number(2), y0 = args.number(2), x1 = args.number(2), y1 = args.lastNumber(2);
  if (scene_.faulty(command, args) || !scene_.drawing()) return;
  if (x0 == x1 || y0 == y1) return drawLine(x0, y0, x1, y1);
  drawLine(x0, y0, x1, y0);
  drawLine(x1, y0, x1, y1);
  drawLine(x1, y1, x0, y1);
  drawLine(x0, y1, x0, y0);
}

void ShapeCommands::bar(const RipCommand& command, ArgumentReader& args) {
  int x0 = args.number(2), y0 = args.number(2), x1 = args.number(2), y1 = args.lastNumber(2);
  if (scene_.faulty(command, args) || !scene_.drawing()) return;
  const GraphicsState& state = scene_.state;
  scene_.canvas.fillPattern(scene_.clip(), scene_.toScreen(x0, y0, x1, y1), state.fillPattern,
                            state.fillColour, 0);
}

void ShapeCommands::circle(const RipCommand& command, ArgumentReader& args) {
  int x = args.number(2), y = args.number(2), radius = args.lastNumber(2);
  if (scene_.faulty(command, args) || !scene_.drawing()) return;
  drawArc(scene_.canvas, scene_.clip(), scene_.screenX(x), scene_.screenY(y), 0, 360,
          circleRadii(radius), curvePen());
}

void ShapeCommands::arc(const RipCommand& command, ArgumentReader& args) {
  int x = args.number(2), y = args.number(2), start = args.number(2), end = args.number(2);
  int radius = args.lastNumber(2);
  if (scene_.faulty(command, args) || !scene_.drawing()) return;
  drawArc(scene_.canvas, scene_.clip(), scene_.screenX(x), scene_.screenY(y), start, end,
          circleRadii(radius), curvePen());
}

void ShapeCommands::ovalArc(const RipCommand& command, ArgumentReader& args) {
  int x = args.number(2), y = args.number(2), start = args.number(2), end = args.number(2);
  int rx = args.number(2), ry = args.lastNumber(2);
  if (scene_.faulty(command, args) || !scene_.drawing()) return;
  drawArc(scene_.canvas, scene_.clip(), scene_.screenX(x), scene_.screenY(y), start, end,
          ellipseRadii(rx, ry), curvePen());
}

void ShapeCommands::filledOval(const RipCommand& command, ArgumentReader& args) {
  int x = args.number(2), y = args.number(2), rx = args.number(2), ry = args.lastNumber(2);
  if (scene_.faulty(command, args) || !scene_.drawing()) return;
  drawFilledEllipse(scene_.canvas, scene_.clip(), scene_.screenX(x), scene_.screenY(y),
                    ellipseRadii(rx, ry), fill(), curvePen());
}

void ShapeCommands::pieSlice(const RipCommand& command, ArgumentReader& args) {
  int x = args.number(2), y = args.number(2), start = args.number(2), end = args.number(2);
  int radius = args.lastNumber(2);
  if (scene_.faulty(command, args) || !scene_.drawing()) return;
  drawPieSlice(scene_.canvas, scene_.clip(), scene_.screenX(x), scene_.screenY(y), start, end,
               circleRadii(radius), fill(), curvePen());
}

void ShapeCommands::ovalPieSlice(const RipCommand& command, ArgumentReader& args) {
  int x = args.number(2), y = args.number(2), start = args.number(2), end = args.number(2);
  int rx = args.number(2), ry = args.lastNumber(2);
  if (scene_.faulty(command, args) || !scene_.drawing()) return;
  drawPieSlice(scene_.canvas, scene_.clip(), scene_.screenX(x), scene_.screenY(y), start, end,
               ellipseRadii(rx, ry), fill(), curvePen());
}

void ShapeCommands::bezier(const RipCommand& command, ArgumentReader& args) {
  Point control[4];
  for (Point& p : control) {
    p.x = args.number(2);
    p.y = args.number(2);
  }
  int segments = args.lastNumber(2);
  if (scene_.faulty(command, args) || !scene_.drawing()) return;
  // The curve's points are worked out in the viewport's coordinates, as
  // the terminal's arithmetic rounds them there.
  std::vector<Point> points =
      bezierPoints(control[0], control[1], control[2], control[3], segments);
  for (Point& p : points) p = {scene_.screenX(p.x), scene_.screenY(p.y)};
  drawPolyline(scene_.canvas, scene_.clip(), points, false, linePen());
}

bool ShapeCommands::readPoints(const RipCommand& command, ArgumentReader& args) {
  int count = args.number(2);
  if (args.ok() && (count < kFewestPoints || count > kMostPoints)) {
    scene_.outOfRange(command);
    return false;
  }
  if (args.ok() && kept_.size() < static_cast<size_t>(count)) kept_.resize(count, {0, 0});
  // Each number read goes into the list, even of a point cut in half.
  int given = 0;
  for (int i = 0; i < count && args.ok() && !args.text().empty(); ++i) {
    kept_[i].x = args.number(2);
    int y = i + 1 < count ? args.number(2) : args.lastNumber(2);
    if (!args.ok()) break;
    kept_[i].y = y;
    ++given;
  }
  if (scene_.faulty(command, args)) return false;
  if (given < kFewestPoints) {
    scene_.skip(command, "truncated");
    return false;
  }
  if (!scene_.drawing()) return false;
  points_.clear();
  for (int i = 0; i < count; ++i) {
    points_.push_back({scene_.screenX(kept_[i].x), scene_.screenY(kept_[i].y)});
  }
  return true;
}

void ShapeCommands::polygon(const RipCommand& command, ArgumentReader& args) {
  if (readPoints(command, args)) {
    drawPolyline(scene_.canvas, scene_.clip(), points_, true, linePen());
  }
}

void ShapeCommands::filledPolygon(const RipCommand& command, ArgumentReader& args) {
  if (readPoints(command, args)) {
    drawFilledPolygon(scene_.canvas, scene_.clip(), points_, fill(), linePen());
  }
}

void ShapeCommands::polyline(const RipCommand& command, ArgumentReader& args) {
  if (readPoints(command, args)) {
    drawPolyline(scene_.canvas, scene_.clip(), points_, false, linePen());
  }
}

void ShapeCommands::floodFill(const RipCommand& command, ArgumentReader& args) {
  int x = args.number(2), y = args.number(2), border = args.lastNumber(2);
  if (scene_.faulty(command, args) || !scene_.drawing()) return;
  if (border > 15) return scene_.outOfRange(command);
  preview::floodFill(scene_.canvas, scene_.clip(), scene_.screenX(x), scene_.screenY(y),
                     static_cast<uint8_t>(border), fill(), floodScratch_);
}

}  // namespace voxmere::preview
