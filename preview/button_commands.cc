#include "preview/button_commands.h"

#include <algorithm>
#include <iterator>

namespace voxmere::preview {
namespace {

// The blocks of a button's text: icon<>label<>host command.
std::string_view buttonLabel(std::string_view text) {
  size_t first = text.find("<>");
  if (first == std::string_view::npos) return {};
  std::string_view rest = text.substr(first + 2);
  return rest.substr(0, rest.find("<>"));
}

}  // namespace

void ButtonCommands::enlist(CommandTable& table) {
  table.add("1B", handler(this, &ButtonCommands::style));
  table.add("1U", handler(this, &ButtonCommands::button));
}

void ButtonCommands::style(const RipCommand& command, ArgumentReader& args) {
  ButtonStyle style;
  style.width = args.number(2);
  style.height = args.number(2);
  style.orientation = args.number(2);
  style.flags = args.number(4);
  style.bevelSize = args.number(2);
  style.labelColour = args.number(2);
  style.shadowColour = args.number(2);
  style.bright = args.number(2);
  style.dark = args.number(2);
  style.surface = args.number(2);
  args.number(2);  // the button group
  style.flags2 = args.number(2);
  args.number(2);  // the hot key's underline colour
  style.cornerColour = args.number(2);
  if (scene_.faulty(command, args)) return;
  int colours[] = {style.labelColour, style.shadowColour, style.bright,
                   style.dark,        style.surface,      style.cornerColour};
  if (style.orientation > 4 ||
      std::any_of(std::begin(colours), std::end(colours), [](int c) { return c > 15; })) {
    return scene_.outOfRange(command);
  }
  style_ = style;
}

void ButtonCommands::button(const RipCommand& command, ArgumentReader& args) {
  int x0 = args.number(2), y0 = args.number(2), x1 = args.number(2), y1 = args.number(2);
  args.number(2);  // the hot key
  args.number(1);  // drawn as selected or as the default: the same picture here
  if (scene_.faulty(command, args) || !scene_.drawing()) return;
  std::string_view text = args.text();
  if (!text.empty() && !text.starts_with("<>")) text.remove_prefix(1);  // reserved
  // An image button is as large as its image, which is its surface.
  const Image* image = nullptr;
  if (style_.has(ButtonStyle::kClipboard)) {
    if (scene_.clipboard) image = &*scene_.clipboard;
  } else if (style_.has(ButtonStyle::kIcon)) {
    image = images_.icon(command, text.substr(0, text.find("<>")));
  }
  ButtonStyle style = style_;
  Rect base = style.width > 0 && style.height > 0
                  ? scene_.toScreen(x0, y0, x0 + style.width - 1, y0 + style.height - 1)
                  : scene_.toScreen(x0, y0, x1, y1);
  if (image != nullptr) {
    int left = scene_.screenX(x0), top = scene_.screenY(y0);
    base = {left, top, left + image->width - 1, top + image->height - 1};
    scene_.canvas.paste(scene_.clip(), base.x0, base.y0, *image, PasteMode::kCopy);
    style.flags &= ~ButtonStyle::kPlain;
  }
  if (style.has(ButtonStyle::kStampToClipboard)) {
    // The clipboard gets the button as drawn without its label: its face
    // and bevel.
    drawButton(scene_.canvas, scene_.clip(), base, "", style, scene_.state.textStyle, painter_);
    int bevel = style.has(ButtonStyle::kBevel) ? style.bevelSize : 0;
    Rect stamped =
        intersect({base.x0 - bevel, base.y0 - bevel, base.x1 + bevel, base.y1 + bevel}, kScreen);
    if (!stamped.empty()) scene_.clipboard = scene_.canvas.copy(stamped);
  }
  drawButton(scene_.canvas, scene_.clip(), base, decodeText(buttonLabel(text)), style,
             scene_.state.textStyle, painter_);
}

}  // namespace voxmere::preview
