#include "preview/shape_commands.h"

namespace voxmere::preview {

void ShapeCommands::enlist(CommandTable& table) {
  table.add("L", handler(this, &ShapeCommands::line));
  table.add("R", handler(this, &ShapeCommands::rectangle));
  table.add("B", handler(this, &ShapeCommands::bar));
}

void ShapeCommands::drawLine(int x0, int y0, int x1, int y1) {
  const GraphicsState& state = scene_.state;
  scene_.canvas.line(scene_.clip(), scene_.screenX(x0), scene_.screenY(y0), scene_.screenX(x1),
                     scene_.screenY(y1), state.colour, state.linePattern, state.thickLines,
                     state.writeMode);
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

}  // namespace voxmere::preview
