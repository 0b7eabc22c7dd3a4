#include "preview/text_commands.h"

#include <algorithm>
#include <string>

namespace voxmere::preview {

void TextCommands::enlist(CommandTable& table) {
  table.add("Y", handler(this, &TextCommands::fontStyle));
  table.add("m", handler(this, &TextCommands::move));
  table.add("@", handler(this, &TextCommands::textAt));
  table.add("T", handler(this, &TextCommands::textHere));
}

void TextCommands::draw(int x, int y, std::string_view text) {
  GraphicsState& state = scene_.state;
  std::string decoded = variables_.expand(decodeText(text));
  int width = painter_.draw(scene_.canvas, scene_.clip(), scene_.screenX(x), scene_.screenY(y),
                            decoded, state.textStyle, state.colour, state.writeMode);
  state.positionX = x;
  state.positionY = y;
  if (!state.textStyle.vertical) state.positionX = x + width;
}

void TextCommands::fontStyle(const RipCommand& command, ArgumentReader& args) {
  int font = args.number(2), direction = args.number(2), size = args.lastNumber(2);
  if (scene_.faulty(command, args)) return;
  if (font > 10 || direction > 1 || size > 10) return scene_.outOfRange(command);
  scene_.state.textStyle = {font, direction == 1, std::max(size, 1)};
}

void TextCommands::move(const RipCommand& command, ArgumentReader& args) {
  int x = args.number(2), y = args.lastNumber(2);
  if (scene_.faulty(command, args) || !scene_.drawing()) return;
  scene_.state.positionX = x;
  scene_.state.positionY = y;
}

void TextCommands::textAt(const RipCommand& command, ArgumentReader& args) {
  int x = args.number(2), y = args.number(2);
  if (scene_.faulty(command, args) || !scene_.drawing()) return;
  draw(x, y, args.text());
}

void TextCommands::textHere(const RipCommand&, ArgumentReader& args) {
  if (scene_.drawing()) draw(scene_.state.positionX, scene_.state.positionY, args.text());
}

}  // namespace voxmere::preview
