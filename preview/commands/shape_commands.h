// The room of shapes and fills (X L R B C O o A V I i Z P p l F): drawn in
// the graphics state, in the viewport's coordinates and inside it.
#pragma once

#include <vector>

#include "preview/commands/scene.h"
#include "preview/raster/shapes.h"
#include "preview/rip/command_table.h"

namespace voxmere::preview {

class ShapeCommands {
 public:
  explicit ShapeCommands(Scene& scene) : scene_(scene) {}
  void enlist(CommandTable& table);

 private:
  void pixel(const RipCommand& command, ArgumentReader& args);
  void line(const RipCommand& command, ArgumentReader& args);
  void rectangle(const RipCommand& command, ArgumentReader& args);
  void bar(const RipCommand& command, ArgumentReader& args);
  void circle(const RipCommand& command, ArgumentReader& args);
  void arc(const RipCommand& command, ArgumentReader& args);
  void ovalArc(const RipCommand& command, ArgumentReader& args);
  void filledOval(const RipCommand& command, ArgumentReader& args);
  void pieSlice(const RipCommand& command, ArgumentReader& args);
  void ovalPieSlice(const RipCommand& command, ArgumentReader& args);
  void bezier(const RipCommand& command, ArgumentReader& args);
  void polygon(const RipCommand& command, ArgumentReader& args);
  void filledPolygon(const RipCommand& command, ArgumentReader& args);
  void polyline(const RipCommand& command, ArgumentReader& args);
  void floodFill(const RipCommand& command, ArgumentReader& args);

  // The points of a polygon command, on the screen; false when the command
  // was counted as faulty. A command whose points stop short, at a whole
  // point after two at least, has the rest from the terminal's one list of
  // polygon points, as the commands before left it.
  bool readPoints(const RipCommand& command, ArgumentReader& args);

  // The pen for straight lines, and for curves (no pattern, no write mode).
  Pen linePen() const;
  Pen curvePen() const;
  Fill fill() const;
  void drawLine(int x0, int y0, int x1, int y1);

  Scene& scene_;
  std::vector<Point> points_;
  std::vector<Point> kept_;  // the terminal's list, as given (a reset keeps it)
  FloodScratch floodScratch_;
};

}  // namespace voxmere::preview
