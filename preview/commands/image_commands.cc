#include "preview/commands/image_commands.h"

namespace voxmere::preview {
namespace {

constexpr PasteMode kPasteModes[] = {PasteMode::kCopy, PasteMode::kXor, PasteMode::kOr,
                                     PasteMode::kAnd, PasteMode::kNot};

}  // namespace

void ImageCommands::enlist(CommandTable& table) {
  table.add("1C", handler(this, &ImageCommands::copyToClipboard));
  table.add("1P", handler(this, &ImageCommands::pasteClipboard));
  table.add("1I", handler(this, &ImageCommands::loadIcon));
  // Writing an icon to the caller's disk: nothing a picture shows, and
  // nothing a preview may do.
  table.add("1W", [this](const RipCommand& command, ArgumentReader&) { scene_.skip(command); });
}

const Image* ImageCommands::icon(const RipCommand& command, std::string_view name) {
  IconLookup found = icons_->find(name);
  if (found.image == nullptr) scene_.skip(command, found.problem);
  return found.image;
}

void ImageCommands::paste(const Image& image, int x, int y, int mode) {
  int left = scene_.screenX(x);
  if (left < 0 || left + image.width > kScreenWidth) return;
  scene_.canvas.paste(scene_.clip(), left, scene_.screenY(y), image, kPasteModes[mode]);
}

void ImageCommands::copyToClipboard(const RipCommand& command, ArgumentReader& args) {
  int x0 = args.number(2), y0 = args.number(2), x1 = args.number(2), y1 = args.number(2);
  args.lastNumber(1);  // reserved
  if (scene_.faulty(command, args) || !scene_.drawing()) return;
  // Corners in either order: the terminal copies the rectangle between them.
  Rect area = scene_.toScreen(x0, y0, x1, y1);
  if (intersect(area, kScreen) != area) return scene_.outOfRange(command);
  scene_.clipboard = scene_.canvas.copy(area);
}

void ImageCommands::pasteClipboard(const RipCommand& command, ArgumentReader& args) {
  int x = args.number(2), y = args.number(2), mode = args.number(2);
  args.lastNumber(1);  // reserved
  if (scene_.faulty(command, args) || !scene_.drawing()) return;
  if (mode >= static_cast<int>(std::size(kPasteModes))) return scene_.outOfRange(command);
  if (scene_.clipboard) paste(*scene_.clipboard, x, y, mode);
}

void ImageCommands::loadIcon(const RipCommand& command, ArgumentReader& args) {
  int x = args.number(2), y = args.number(2), mode = args.number(2);
  int toClipboard = args.number(1);
  args.number(2);  // reserved
  if (scene_.faulty(command, args) || !scene_.drawing()) return;
  if (mode >= static_cast<int>(std::size(kPasteModes))) return scene_.outOfRange(command);
  const Image* image = icon(command, args.text());
  if (image == nullptr) return;  // the icon's frame stays empty
  paste(*image, x, y, mode);
  if (toClipboard == 1) scene_.clipboard = *image;
}

}  // namespace voxmere::preview
