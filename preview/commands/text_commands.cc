#include "preview/commands/text_commands.h"

#include <algorithm>
#include <string>
#include <vector>

namespace voxmere::preview {
namespace {

constexpr int kLineGap = 3;  // rows between a text block's lines

}  // namespace

void TextCommands::enlist(CommandTable& table) {
  table.add("Y", handler(this, &TextCommands::fontStyle));
  table.add("m", handler(this, &TextCommands::move));
  table.add("@", handler(this, &TextCommands::textAt));
  table.add("T", handler(this, &TextCommands::textHere));
  table.add("1T", handler(this, &TextCommands::beginRegion));
  table.add("1t", handler(this, &TextCommands::regionText));
  table.add("1E", [this](const RipCommand&, ArgumentReader&) { region_.reset(); });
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

void TextCommands::beginRegion(const RipCommand& command, ArgumentReader& args) {
  int x0 = args.number(2), y0 = args.number(2), x1 = args.number(2), y1 = args.number(2);
  args.number(2);  // reserved
  if (scene_.faulty(command, args) || !scene_.drawing()) return;
  Rect area = scene_.toScreen(x0, y0, x1, y1);
  region_ = Region{area, area.y0};
}

void TextCommands::regionText(const RipCommand& command, ArgumentReader& args) {
  int justify = args.number(1);
  if (scene_.faulty(command, args) || !scene_.drawing()) return;
  if (!region_) return scene_.skip(command, "no text region");
  // Always horizontal; each line 3 rows below the one before ends by BGI's
  // height of the text, and neither cut at the region's edges nor left out
  // past its bottom, as the terminal draws them.
  TextStyle style = scene_.state.textStyle;
  style.vertical = false;
  int top = region_->nextTop;
  region_->nextTop += painter_.height(style) + kLineGap;
  Rect clip = scene_.clip();
  std::string line = variables_.expand(decodeText(args.text()));
  const GraphicsState& state = scene_.state;
  int left = region_->area.x0;
  // Justified: the words spread so that the last one ends at the region's
  // right edge, the spare pixels shared out evenly from the left.
  std::vector<std::string_view> words;
  std::string_view rest = line;
  while (justify == 1 && !rest.empty()) {
    size_t start = rest.find_first_not_of(" \t");
    if (start == std::string_view::npos) break;
    size_t end = rest.find_first_of(" \t", start);
    words.push_back(rest.substr(start, end == std::string_view::npos ? end : end - start));
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end);
  }
  if (words.size() < 2) {
    painter_.draw(scene_.canvas, clip, left, top, line, style, state.colour, state.writeMode);
    return;
  }
  int inked = 0;
  for (std::string_view word : words) inked += painter_.width(word, style);
  int gaps = static_cast<int>(words.size()) - 1;
  int spare = std::max(0, region_->area.x1 - region_->area.x0 + 1 - inked);
  int x = left;
  for (size_t i = 0; i < words.size(); ++i) {
    x += painter_.draw(scene_.canvas, clip, x, top, words[i], style, state.colour, state.writeMode);
    if (static_cast<int>(i) < gaps)
      x += spare / gaps + (static_cast<int>(i) < spare % gaps ? 1 : 0);
  }
}

}  // namespace voxmere::preview
