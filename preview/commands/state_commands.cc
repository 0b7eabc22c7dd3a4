#include "preview/commands/state_commands.h"

namespace voxmere::preview {
namespace {

// Solid, dotted, centred and dashed: the protocol's 0x3333, 0x1E3F and
// 0x1F1F in BGI's order, first pixel in the lowest bit.
constexpr LinePattern kLineStyles[4] = {0xFFFF, 0xCCCC, 0xFC78, 0xF8F8};
constexpr int kLastEgaColour = 63;

}  // namespace

void StateCommands::enlist(CommandTable& table) {
  table.add("c", handler(this, &StateCommands::colour));
  table.add("Q", handler(this, &StateCommands::palette));
  table.add("a", handler(this, &StateCommands::onePaletteEntry));
  table.add("W", handler(this, &StateCommands::writeMode));
  table.add("=", handler(this, &StateCommands::lineStyle));
  table.add("S", handler(this, &StateCommands::fillStyle));
  table.add("s", handler(this, &StateCommands::fillPattern));
  table.add("v", handler(this, &StateCommands::viewport));
  table.add("E", [this](const RipCommand&, ArgumentReader&) { eraseViewport(); });
}

void StateCommands::colour(const RipCommand& command, ArgumentReader& args) {
  int colour = args.lastNumber(2);
  if (scene_.faulty(command, args)) return;
  if (colour > 15) return scene_.outOfRange(command);
  scene_.state.colour = static_cast<uint8_t>(colour);
}

void StateCommands::palette(const RipCommand& command, ArgumentReader& args) {
  int entries[16];
  for (int i = 0; i < 16; ++i) entries[i] = i < 15 ? args.number(2) : args.lastNumber(2);
  if (scene_.faulty(command, args)) return;
  for (int ega : entries) {
    if (ega > kLastEgaColour) return scene_.outOfRange(command);
  }
  for (int i = 0; i < 16; ++i) scene_.canvas.setPaletteEntry(i, entries[i]);
}

void StateCommands::onePaletteEntry(const RipCommand& command, ArgumentReader& args) {
  int entry = args.number(2), ega = args.lastNumber(2);
  if (scene_.faulty(command, args)) return;
  if (entry > 15 || ega > kLastEgaColour) return scene_.outOfRange(command);
  scene_.canvas.setPaletteEntry(entry, ega);
}

void StateCommands::writeMode(const RipCommand& command, ArgumentReader& args) {
  int mode = args.lastNumber(2);
  if (scene_.faulty(command, args)) return;
  if (mode > 1) return scene_.outOfRange(command);
  scene_.state.writeMode = mode == 1 ? WriteMode::kXor : WriteMode::kCopy;
}

void StateCommands::lineStyle(const RipCommand& command, ArgumentReader& args) {
  int style = args.number(2), pattern = args.number(4), thick = args.lastNumber(2);
  if (scene_.faulty(command, args)) return;
  if (style > 4 || pattern > 0xFFFF) return scene_.outOfRange(command);
  scene_.state.linePattern = style == 4 ? static_cast<LinePattern>(pattern) : kLineStyles[style];
  scene_.state.thickLines = thick == 3;
}

void StateCommands::fillStyle(const RipCommand& command, ArgumentReader& args) {
  int pattern = args.number(2), colour = args.lastNumber(2);
  if (scene_.faulty(command, args)) return;
  if (pattern > 11 || colour > 15) return scene_.outOfRange(command);
  scene_.state.fillPattern = kFillStyles[pattern];
  scene_.state.fillColour = static_cast<uint8_t>(colour);
}

void StateCommands::fillPattern(const RipCommand& command, ArgumentReader& args) {
  FillPattern rows;
  int values[8];
  for (int& value : values) value = args.number(2);
  int colour = args.lastNumber(2);
  if (scene_.faulty(command, args)) return;
  for (int i = 0; i < 8; ++i) {
    if (values[i] > 0xFF) return scene_.outOfRange(command);
    rows[i] = static_cast<uint8_t>(values[i]);
  }
  if (colour > 15) return scene_.outOfRange(command);
  scene_.state.fillPattern = rows;
  scene_.state.fillColour = static_cast<uint8_t>(colour);
}

void StateCommands::viewport(const RipCommand& command, ArgumentReader& args) {
  int x0 = args.number(2), y0 = args.number(2), x1 = args.number(2), y1 = args.lastNumber(2);
  if (scene_.faulty(command, args)) return;
  if (x0 == 0 && y0 == 0 && x1 == 0 && y1 == 0) {
    scene_.state.viewportOn = false;
    return;
  }
  if (x0 >= x1 || y0 >= y1 || x0 >= kScreenWidth || y0 >= kScreenHeight) {
    return scene_.outOfRange(command);
  }
  scene_.state.viewport = {x0, y0, x1, y1};
  scene_.state.viewportOn = true;
}

void StateCommands::eraseViewport() {
  if (scene_.drawing()) scene_.canvas.fill(kScreen, scene_.state.viewport, 0);
}

}  // namespace voxmere::preview
