#include "preview/commands/copy_region.h"

namespace voxmere::preview {

void CopyRegion::enlist(CommandTable& table) { table.add("1G", handler(this, &CopyRegion::copy)); }

void CopyRegion::copy(const RipCommand& command, ArgumentReader& args) {
  int x0 = args.number(2), y0 = args.number(2), x1 = args.number(2), y1 = args.number(2);
  args.number(2);  // reserved
  int destination = args.lastNumber(2);
  if (scene_.faulty(command, args)) return;
  // The columns widen to whole bytes of the screen's memory: x0 down to a
  // multiple of 8, x1 up to one, which ends the band.
  int left = x0 / 8 * 8, right = (x1 + 7) / 8 * 8 - 1;
  int height = y1 - y0 + 1;
  // A band off the screen, one that goes nowhere, or one whose copy would
  // reach off the screen is not copied at all.
  if (right < left || height < 1 || right >= kScreenWidth || y1 >= kScreenHeight ||
      destination == y0 || destination + height > kScreenHeight) {
    return scene_.outOfRange(command);
  }
  Image band = scene_.canvas.copy({left, y0, right, y1});
  scene_.canvas.paste(kScreen, left, destination, band, PasteMode::kCopy);
}

}  // namespace voxmere::preview
