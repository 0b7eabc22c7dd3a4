#include "preview/commands/button_commands.h"

#include <algorithm>
#include <iterator>

namespace voxmere::preview {
namespace {

// The blocks of a button's text: icon<>label<>host command.
struct ButtonText {
  std::string_view icon, label;
};

ButtonText splitButtonText(std::string_view text) {
  size_t first = text.find("<>");
  if (first == std::string_view::npos) return {text, {}};
  std::string_view rest = text.substr(first + 2);
  return {text.substr(0, first), rest.substr(0, rest.find("<>"))};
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
  style.group = args.number(2);
  style.flags2 = args.number(2);
  style.hotKeyColour = args.number(2);
  style.cornerColour = args.number(2);
  if (scene_.faulty(command, args)) return;
  int colours[] = {style.labelColour, style.shadowColour, style.bright,      style.dark,
                   style.surface,     style.hotKeyColour, style.cornerColour};
  if (style.orientation > 4 ||
      std::any_of(std::begin(colours), std::end(colours), [](int c) { return c > 15; })) {
    return scene_.outOfRange(command);
  }
  style_ = style;
}

void ButtonCommands::button(const RipCommand& command, ArgumentReader& args) {
  int x0 = args.number(2), y0 = args.number(2), x1 = args.number(2), y1 = args.number(2);
  int hotKey = args.number(2);
  int flags = args.number(1);
  if (scene_.faulty(command, args) || !scene_.drawing()) return;
  std::string_view text = args.text();
  if (!text.empty() && !text.starts_with("<>")) text.remove_prefix(1);  // reserved
  ButtonText blocks = splitButtonText(text);

  // The base image: the clipboard or an icon at (x0, y0), as large as the
  // image; a plain surface; without any of them, nothing at all.
  ButtonStyle style = style_;
  const Image* image = nullptr;
  if (style.has(ButtonStyle::kClipboard)) {
    if (!scene_.clipboard) return;  // a clipboard button without a clipboard is ignored
    image = &*scene_.clipboard;
  } else if (style.has(ButtonStyle::kIcon)) {
    image = images_.icon(command, blocks.icon);
  } else if (!style.has(ButtonStyle::kPlain)) {
    return;
  }
  // The rectangle a plain button is given ends before (x1, y1).
  Rect base = style.width > 0 && style.height > 0
                  ? scene_.toScreen(x0, y0, x0 + style.width - 1, y0 + style.height - 1)
                  : scene_.toScreen(x0, y0, std::max(x0, x1 - 1), std::max(y0, y1 - 1));
  Rect clip = scene_.clip();
  if (image != nullptr) {
    int left = scene_.screenX(x0), top = scene_.screenY(y0);
    base = {left, top, left + image->width - 1, top + image->height - 1};
    scene_.canvas.paste(clip, base.x0, base.y0, *image, PasteMode::kCopy);
  } else if (style.has(ButtonStyle::kPlain)) {
    scene_.canvas.fill(clip, base, static_cast<uint8_t>(style.surface & 0x0F));
  }
  drawButtonEffects(scene_.canvas, clip, base, style);
  Rect imageArea = grow(base, style.bevel());

  // Labels keep their distance from the bevel's size as given: a bevel of
  // size 0, drawn one pixel thick, moves none.
  Rect labelOuter = grow(base, style.has(ButtonStyle::kBevel) ? style.bevelSize : 0);
  LabelFrame frame{base, labelOuter, image != nullptr};
  if (style.has(ButtonStyle::kStampToClipboard)) {
    // The image, effects and all, goes to the clipboard before the label;
    // the button and those after it then show the clipboard.
    Rect stamped = intersect(imageArea, kScreen);
    if (!stamped.empty()) scene_.clipboard = scene_.canvas.copy(stamped);
    style_.afterStamp();
    style.afterStamp();
    frame = {imageArea, imageArea, true};
  }
  if (style.has(ButtonStyle::kRecessed)) frame.outer = grow(frame.outer, 2);
  drawButtonLabel(scene_.canvas, clip, variables_.expand(decodeText(blocks.label)), hotKey, frame,
                  style, scene_.state.textStyle, painter_);

  bool grouped = style.has(ButtonStyle::kRadio) || style.has2(ButtonStyle::kCheckBox);
  if ((flags & 1) && grouped) invertButton(scene_.canvas, clip, imageArea);
  if (style.has(ButtonStyle::kRecessed)) drawRecess(scene_.canvas, clip, imageArea, style);
}

}  // namespace voxmere::preview
