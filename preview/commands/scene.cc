#include "preview/commands/scene.h"

#include <algorithm>
#include <string>

namespace voxmere::preview {
namespace {

// A command's name as the skipped line shows it: printable, not too long.
std::string shownName(std::string_view name) {
  constexpr size_t kLongest = 12;
  std::string shown = "|";
  for (size_t i = 0; i < name.size() && i < kLongest; ++i) {
    auto byte = static_cast<unsigned char>(name[i]);
    if (byte < 0x20 || byte >= 0x7F) {
      constexpr const char* kHex = "0123456789ABCDEF";
      shown += std::string("\\x") + kHex[byte >> 4] + kHex[byte & 15];
    } else {
      shown += static_cast<char>(byte);
    }
  }
  if (name.size() > kLongest) shown += "...";
  return shown;
}

}  // namespace

const FillPattern kFillStyles[12] = {
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},  // background
    {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},  // solid
    {0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00},  // lines
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // light slashes
    {0xE0, 0xC1, 0x83, 0x07, 0x0E, 0x1C, 0x38, 0x70},  // slashes
    {0xF0, 0x78, 0x3C, 0x1E, 0x0F, 0x87, 0xC3, 0xE1},  // backslashes
    {0xA5, 0xD2, 0x69, 0xB4, 0x5A, 0x2D, 0x96, 0x4B},  // light backslashes
    {0xFF, 0x88, 0x88, 0x88, 0xFF, 0x88, 0x88, 0x88},  // light hatch
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // heavy cross hatch
    {0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33},  // interleaving lines
    {0x80, 0x00, 0x08, 0x00, 0x80, 0x00, 0x08, 0x00},  // wide dots
    {0x88, 0x00, 0x22, 0x00, 0x88, 0x00, 0x22, 0x00},  // close dots
};

Rect Scene::toScreen(int x0, int y0, int x1, int y1) const {
  return {screenX(std::min(x0, x1)), screenY(std::min(y0, y1)), screenX(std::max(x0, x1)),
          screenY(std::max(y0, y1))};
}

void Scene::skip(const RipCommand& command, std::string_view reason) {
  std::string what = shownName(command.name);
  if (!reason.empty()) what += " (" + std::string(reason) + ")";
  tally.add(what);
}

bool Scene::faulty(const RipCommand& command, const ArgumentReader& arguments) {
  if (arguments.ok()) return false;
  skip(command, arguments.fault() == ArgumentFault::kTruncated ? "truncated" : "bad number");
  return true;
}

void Scene::reset() {
  state.viewport = kScreen;
  state.viewportOn = true;
  canvas.resetPalette();
  canvas.fill(kScreen, kScreen, 0);
  clipboard.reset();
}

}  // namespace voxmere::preview
