#include "preview/commands/text_window.h"

#include <algorithm>
#include <charconv>
#include <vector>

namespace voxmere::preview {
namespace {

// Text window cells by <size>: width, height, and how many fit the screen.
struct CellShape {
  int width, height, columns, rows;
};
constexpr CellShape kCellShapes[5] = {
    {8, 8, 80, 43}, {7, 8, 91, 43}, {8, 14, 80, 25}, {7, 14, 91, 25}, {16, 14, 40, 25}};

// ANSI colour numbers 0-7 (black, red, green, yellow, blue, magenta, cyan,
// white) as palette indexes.
constexpr uint8_t kAnsiColours[8] = {0, 4, 2, 6, 1, 5, 3, 7};

constexpr uint8_t kGraphicsBackground = 0;
constexpr size_t kLongestSequence = 64;

// The numbers of an ANSI sequence's parameters ("1;33" -> 1, 33); an empty
// one is 0.
std::vector<int> numbers(std::string_view parameters) {
  std::vector<int> values;
  size_t at = 0;
  while (true) {
    size_t end = parameters.find(';', at);
    std::string_view part = parameters.substr(at, end == std::string_view::npos ? end : end - at);
    int value = 0;
    std::from_chars(part.data(), part.data() + part.size(), value);
    values.push_back(std::clamp(value, 0, 9999));
    if (end == std::string_view::npos) break;
    at = end + 1;
  }
  return values;
}

}  // namespace

void TextWindow::enlist(CommandTable& table) {
  table.add("w", handler(this, &TextWindow::define));
  table.add("e", [this](const RipCommand&, ArgumentReader&) { erase(); });
  table.add("g", handler(this, &TextWindow::goTo));
  table.add("H", [this](const RipCommand&, ArgumentReader&) { home(); });
  table.add(">", [this](const RipCommand&, ArgumentReader&) {
    if (window_.active) eraseToLineEnd(kGraphicsBackground);
  });
}

void TextWindow::reset() {
  window_ = TextWindowState{};
  attributes_ = Attributes{};
  savedColumn_ = savedRow_ = 0;
  escape_ = Escape::kNone;
  parameters_.clear();
}

void TextWindow::clearScreen() {
  // The terminal clears the window's cells, not the whole screen.
  if (window_.active) scene_.canvas.fill(kScreen, pixels(), kGraphicsBackground);
  window_.column = window_.row = 0;
}

void TextWindow::givenBack(std::string_view bytes) {
  Attributes kept = attributes_;
  attributes_ = {15, 0, false, false};
  text(bytes);
  attributes_ = kept;
}

uint8_t TextWindow::brightForeground() const {
  return attributes_.foreground | (attributes_.bold ? 8 : 0);
}

uint8_t TextWindow::ink() const {
  return attributes_.reverse ? attributes_.background : brightForeground();
}

uint8_t TextWindow::paper() const {
  return attributes_.reverse ? brightForeground() : attributes_.background;
}

void TextWindow::text(std::string_view bytes) {
  for (char c : bytes) {
    auto b = static_cast<unsigned char>(c);
    switch (escape_) {
      case Escape::kStarted:
        if (b == '[') {
          escape_ = Escape::kParameters;
          parameters_.clear();
          break;
        }
        // An escape that starts no ANSI sequence: left out, the byte after
        // it taken as it is.
        escape_ = Escape::kNone;
        scene_.tally.add("ANSI ESC");
        [[fallthrough]];
      case Escape::kNone:
        if (b == 0x1B) {
          escape_ = Escape::kStarted;
        } else {
          byte(b);
        }
        break;
      case Escape::kParameters:
        // RIPscrip's own sequences end in "!"; the others in a final byte.
        if ((b >= 0x40 && b <= 0x7E) || b == '!') {
          escape_ = Escape::kNone;
          sequence(static_cast<char>(b));
        } else if (b >= 0x20 && b < 0x40 && parameters_.size() < kLongestSequence) {
          parameters_ += static_cast<char>(b);
        } else {
          // A control byte or garbage cuts the sequence short.
          escape_ = Escape::kNone;
          scene_.tally.add("ANSI ESC[ (cut short)");
          if (b < 0x20) byte(b);
        }
        break;
    }
  }
}

void TextWindow::sequence(char final) {
  std::vector<int> values = numbers(parameters_);
  int count = std::max(values[0], 1);
  auto clampCursor = [this] {
    window_.column = std::clamp(window_.column, 0, columns() - 1);
    window_.row = std::clamp(window_.row, 0, rows() - 1);
  };
  switch (final) {
    case '!':
      // RIPscrip's: 1 turns command lines into text, 2 back; none or 0
      // asks the version, which only a host sees.
      if (parameters_ == "1") scene_.ripscripOn = false;
      if (parameters_ == "2") scene_.ripscripOn = true;
      return;
    case 'm':
      graphicRendition();
      return;
    case 'A':
      window_.row -= count;
      break;
    case 'B':
      window_.row += count;
      break;
    case 'C':
      window_.column += count;
      break;
    case 'D':
      window_.column -= count;
      break;
    case 'H':
    case 'f':
      window_.row = std::max(values[0], 1) - 1;
      window_.column = values.size() > 1 ? std::max(values[1], 1) - 1 : 0;
      break;
    case 's':
      savedColumn_ = window_.column;
      savedRow_ = window_.row;
      return;
    case 'u':
      window_.column = savedColumn_;
      window_.row = savedRow_;
      break;
    case 'J':
      if (!window_.active) return;
      if (values[0] == 2) {
        scene_.canvas.fill(kScreen, pixels(), paper());
        window_.column = window_.row = 0;
      } else if (values[0] == 0) {
        eraseToLineEnd(paper());
        if (window_.row + 1 < rows()) {
          scene_.canvas.fill(kScreen, cellsToPixels(0, window_.row + 1, columns() - 1, rows() - 1),
                             paper());
        }
      } else if (values[0] == 1) {
        if (window_.row > 0) {
          scene_.canvas.fill(kScreen, cellsToPixels(0, 0, columns() - 1, window_.row - 1), paper());
        }
        scene_.canvas.fill(kScreen, cellsToPixels(0, window_.row, window_.column, window_.row),
                           paper());
      }
      return;
    case 'K':
      if (!window_.active) return;
      if (values[0] == 0) {
        eraseToLineEnd(paper());
      } else if (values[0] == 1) {
        scene_.canvas.fill(kScreen, cellsToPixels(0, window_.row, window_.column, window_.row),
                           paper());
      } else if (values[0] == 2) {
        scene_.canvas.fill(kScreen, cellsToPixels(0, window_.row, columns() - 1, window_.row),
                           paper());
      }
      return;
    case 'n':
      return;  // a report for the host
    default:
      scene_.tally.add(std::string("ANSI ESC[") + final);
      return;
  }
  clampCursor();
}

void TextWindow::graphicRendition() {
  for (int value : numbers(parameters_)) {
    if (value == 0) {
      attributes_ = Attributes{};
    } else if (value == 1) {
      attributes_.bold = true;
    } else if (value == 22) {
      attributes_.bold = false;
    } else if (value == 7) {
      attributes_.reverse = true;
    } else if (value == 27) {
      attributes_.reverse = false;
    } else if (value >= 30 && value <= 37) {
      attributes_.foreground = kAnsiColours[value - 30];
    } else if (value == 39) {
      attributes_.foreground = Attributes{}.foreground;
    } else if (value >= 40 && value <= 47) {
      attributes_.background = kAnsiColours[value - 40];
    } else if (value == 49) {
      attributes_.background = Attributes{}.background;
    }
    // Blinking, underlining and the like show no differently here.
  }
}

int TextWindow::cellWidth() const { return kCellShapes[window_.size].width; }
int TextWindow::cellHeight() const { return kCellShapes[window_.size].height; }

Rect TextWindow::cellsToPixels(int column0, int row0, int column1, int row1) const {
  int w = cellWidth(), h = cellHeight();
  return intersect({(window_.x0 + column0) * w, (window_.y0 + row0) * h,
                    (window_.x0 + column1 + 1) * w - 1, (window_.y0 + row1 + 1) * h - 1},
                   kScreen);
}

Rect TextWindow::pixels() const { return cellsToPixels(0, 0, columns() - 1, rows() - 1); }

void TextWindow::eraseToLineEnd(uint8_t colour) {
  if (window_.column >= columns()) return;
  scene_.canvas.fill(
      kScreen, cellsToPixels(window_.column, window_.row, columns() - 1, window_.row), colour);
}

void TextWindow::newLine() {
  if (window_.row + 1 < rows()) {
    ++window_.row;
  } else if (window_.wrap) {
    scene_.canvas.scrollUp(pixels(), cellHeight(), kGraphicsBackground);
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
      window_.column = std::min((window_.column / 8 + 1) * 8, columns());
      return;
    case '\a':
    case '\0':
      return;
    default:
      break;
  }
  if (!window_.active) return;
  if (window_.column >= columns()) {
    if (!window_.wrap) return;  // cut at the right margin
    window_.column = 0;
    newLine();
  }
  // A cell of the text window: its background, then the 8x8 glyph
  // stretched to the cell.
  int w = cellWidth(), h = cellHeight();
  Rect cell = cellsToPixels(window_.column, window_.row, window_.column, window_.row);
  scene_.canvas.fill(kScreen, cell, paper());
  const Glyph& glyph = font_.glyph(byte);
  if (!font_.hasGlyph(byte)) scene_.tally.addFallbacks(1);
  uint8_t colour = ink();
  for (int y = 0; y < h; ++y) {
    uint8_t bits = glyph[y * 8 / h];
    for (int x = 0; x < w; ++x) {
      if ((bits >> (7 - x * 8 / w)) & 1) {
        scene_.canvas.plot(kScreen, cell.x0 + x, cell.y0 + y, colour, WriteMode::kCopy);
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
  scene_.canvas.fill(kScreen, pixels(), kGraphicsBackground);
  window_.column = window_.row = 0;
}

void TextWindow::home() {
  if (window_.active) window_.column = window_.row = 0;
}

void TextWindow::goTo(const RipCommand& command, ArgumentReader& args) {
  int x = args.number(2), y = args.lastNumber(2);
  if (scene_.faulty(command, args) || !window_.active) return;
  window_.column = std::min(x, window_.x1 - window_.x0);
  window_.row = std::min(y, window_.y1 - window_.y0);
}

}  // namespace voxmere::preview
