#include "preview/text_window.h"

#include <algorithm>

namespace voxmere::preview {
namespace {

constexpr uint8_t kBackground = 0;
constexpr uint8_t kForeground = 7;

// Text window cells by <size>: width, height, and how many fit the screen.
struct CellShape {
  int width, height, columns, rows;
};
constexpr CellShape kCellShapes[5] = {
    {8, 8, 80, 43}, {7, 8, 91, 43}, {8, 14, 80, 25}, {7, 14, 91, 25}, {16, 14, 40, 25}};

}  // namespace

void TextWindow::enlist(CommandTable& table) {
  table.add("w", handler(this, &TextWindow::define));
  table.add("e", [this](const RipCommand&, ArgumentReader&) { erase(); });
  table.add("g", handler(this, &TextWindow::goTo));
}

void TextWindow::reset() { window_ = Window{}; }

void TextWindow::clearScreen() {
  scene_.canvas.fill(kScreen, kScreen, kBackground);
  window_.column = window_.row = 0;
}

void TextWindow::text(std::string_view bytes) {
  size_t at = 0;
  while (at < bytes.size()) {
    std::string_view rest = bytes.substr(at);
    if (rest[0] == '\x1B') {
      // An ANSI sequence: ESC [ parameters, up to a final byte.
      size_t end = 1;
      if (rest.size() > 1 && rest[1] == '[') {
        end = 2;
        while (end < rest.size() && !(rest[end] >= 0x40 && rest[end] <= 0x7E)) ++end;
        if (end < rest.size()) ++end;
      }
      scene_.tally.add("ANSI ESC");
      at += end;
      continue;
    }
    byte(static_cast<unsigned char>(rest[0]));
    ++at;
  }
}

void TextWindow::lineEnd() {
  byte('\r');
  byte('\n');
}

int TextWindow::cellWidth() const { return kCellShapes[window_.size].width; }
int TextWindow::cellHeight() const { return kCellShapes[window_.size].height; }

Rect TextWindow::pixels() const {
  int w = cellWidth(), h = cellHeight();
  return intersect(
      {window_.x0 * w, window_.y0 * h, (window_.x1 + 1) * w - 1, (window_.y1 + 1) * h - 1},
      kScreen);
}

void TextWindow::newLine() {
  int rows = window_.y1 - window_.y0 + 1;
  if (window_.row + 1 < rows) {
    ++window_.row;
  } else if (window_.wrap) {
    scene_.canvas.scrollUp(pixels(), cellHeight(), kBackground);
  }
}

void TextWindow::byte(unsigned char byte) {
  switch (byte) {
    case '\f':
      clearScreen();
      return;
    case '\r':
      window_.column = 0;
      return;
    case '\n':
      if (window_.active) newLine();
      return;
    case '\b':
      if (window_.column > 0) --window_.column;
      return;
    case '\t':
      window_.column = std::min((window_.column / 8 + 1) * 8, window_.x1 - window_.x0 + 1);
      return;
    case '\a':
    case '\0':
      return;
    default:
      break;
  }
  if (!window_.active) return;
  int columns = window_.x1 - window_.x0 + 1;
  if (window_.column >= columns) {
    if (!window_.wrap) return;  // cut at the right margin
    window_.column = 0;
    newLine();
  }
  // A cell of the text window: its background, then the 8x8 glyph
  // stretched to the cell.
  int w = cellWidth(), h = cellHeight();
  int left = (window_.x0 + window_.column) * w;
  int top = (window_.y0 + window_.row) * h;
  scene_.canvas.fill(kScreen, {left, top, left + w - 1, top + h - 1}, kBackground);
  const Glyph& glyph = font_.glyph(byte);
  if (!font_.hasGlyph(byte)) scene_.tally.addFallbacks(1);
  for (int y = 0; y < h; ++y) {
    uint8_t bits = glyph[y * 8 / h];
    for (int x = 0; x < w; ++x) {
      if ((bits >> (7 - x * 8 / w)) & 1) {
        scene_.canvas.plot(kScreen, left + x, top + y, kForeground, WriteMode::kCopy);
      }
    }
  }
  ++window_.column;
}

void TextWindow::define(const RipCommand& command, ArgumentReader& args) {
  int x0 = args.number(2), y0 = args.number(2), x1 = args.number(2), y1 = args.number(2);
  int wrap = args.number(1), size = args.lastNumber(1);
  if (scene_.faulty(command, args)) return;
  if (x0 == 0 && y0 == 0 && x1 == 0 && y1 == 0 && wrap == 0 && size == 0) {
    window_.active = false;
    return;
  }
  if (size > 4 || x0 > x1 || y0 > y1 || x1 >= kCellShapes[size].columns ||
      y1 >= kCellShapes[size].rows) {
    return scene_.outOfRange(command);
  }
  // The same window again keeps its cursor; only its wrapping may change.
  bool same = window_.active && window_.x0 == x0 && window_.y0 == y0 && window_.x1 == x1 &&
              window_.y1 == y1 && window_.size == size;
  window_.wrap = wrap != 0;
  if (same) return;
  window_ = {true, x0, y0, x1, y1, wrap != 0, size, 0, 0};
}

void TextWindow::erase() {
  if (!window_.active) return;
  scene_.canvas.fill(kScreen, pixels(), kBackground);
  window_.column = window_.row = 0;
}

void TextWindow::goTo(const RipCommand& command, ArgumentReader& args) {
  int x = args.number(2), y = args.lastNumber(2);
  if (scene_.faulty(command, args) || !window_.active) return;
  window_.column = std::min(x, window_.x1 - window_.x0);
  window_.row = std::min(y, window_.y1 - window_.y0);
}

}  // namespace voxmere::preview
