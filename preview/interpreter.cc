#include "preview/interpreter.h"

#include <algorithm>

#include "preview/meganum.h"

namespace voxmere::preview {
namespace {

constexpr uint8_t kBackground = 0;  // palette entry 0 is the background
constexpr uint8_t kTtyForeground = 7;

constexpr std::string_view kPause = "@PAUSE@";
constexpr std::string_view kClearScreen = "@CLS@";

constexpr LinePattern kLineStyles[4] = {0xFFFF, 0x3333, 0x1E3F, 0x1F1F};

constexpr FillPattern kFillStyles[12] = {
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

// Text window cells by <size>: width, height, and how many fit the screen.
struct CellShape {
  int width, height, columns, rows;
};
constexpr CellShape kCellShapes[5] = {
    {8, 8, 80, 43}, {7, 8, 91, 43}, {8, 14, 80, 25}, {7, 14, 91, 25}, {16, 14, 40, 25}};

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

// The blocks of a button's text: icon<>label<>host command.
std::string_view buttonLabel(std::string_view text) {
  size_t first = text.find("<>");
  if (first == std::string_view::npos) return {};
  std::string_view rest = text.substr(first + 2);
  return rest.substr(0, rest.find("<>"));
}

}  // namespace

Interpreter::Interpreter(const Fonts& fonts, PageSink& pages)
    : fonts_(fonts), sink_(pages), text_(fonts), fillPattern_(kFillStyles[1]) {}

bool Interpreter::line(const Line& line) {
  if (stopped_) return false;
  drawnSincePage_ = true;
  if (line.cut) tally_.add("line cut at 1 MiB");
  if (isCommandLine(line.text)) {
    commandLine(line.text);
  } else {
    textLine(line);
  }
  return !stopped_;
}

bool Interpreter::finish() {
  if (stopped_) return false;
  if (pages_ == 0 || drawnSincePage_) pause();
  return !stopped_;
}

std::string Interpreter::skipped() const {
  SkipTally all = tally_;
  all.addFallbacks(text_.fallbacks());
  return all.summary();
}

void Interpreter::pause() {
  drawnSincePage_ = false;
  if (!sink_.pageEnds(canvas_, ++pages_)) stopped_ = true;
}

void Interpreter::clearScreen() {
  canvas_.fill(kScreen, kScreen, kBackground);
  window_.column = window_.row = 0;
}

void Interpreter::resetWindows() {
  window_ = TextWindow{};
  viewport_ = kScreen;
  viewportOn_ = true;
  canvas_.resetPalette();
  canvas_.fill(kScreen, kScreen, kBackground);
}

// ---- text lines: the text window, the board's own codes ----

void Interpreter::textLine(const Line& line) {
  std::string_view text = line.text;
  bool onlyCodes = !text.empty();
  size_t at = 0;
  while (at < text.size() && !stopped_) {
    std::string_view rest = text.substr(at);
    if (rest.starts_with(kPause)) {
      pause();
      drawnSincePage_ = at + kPause.size() < text.size();
      at += kPause.size();
      continue;
    }
    if (rest.starts_with(kClearScreen)) {
      clearScreen();
      at += kClearScreen.size();
      continue;
    }
    onlyCodes = false;
    if (rest[0] == '\x1B') {
      // An ANSI sequence: ESC [ parameters, up to a final byte.
      size_t end = 1;
      if (rest.size() > 1 && rest[1] == '[') {
        end = 2;
        while (end < rest.size() && !(rest[end] >= 0x40 && rest[end] <= 0x7E)) ++end;
        if (end < rest.size()) ++end;
      }
      tally_.add("ANSI ESC");
      at += end;
      continue;
    }
    ttyByte(static_cast<unsigned char>(rest[0]));
    ++at;
  }
  // The board swallows a line that holds only its codes, line end and all.
  if (line.endsWithCrLf && !onlyCodes && !stopped_) {
    ttyByte('\r');
    ttyByte('\n');
  }
}

int Interpreter::cellWidth() const { return kCellShapes[window_.size].width; }
int Interpreter::cellHeight() const { return kCellShapes[window_.size].height; }

Rect Interpreter::ttyPixels() const {
  int w = cellWidth(), h = cellHeight();
  return intersect(
      {window_.x0 * w, window_.y0 * h, (window_.x1 + 1) * w - 1, (window_.y1 + 1) * h - 1},
      kScreen);
}

void Interpreter::ttyNewLine() {
  int rows = window_.y1 - window_.y0 + 1;
  if (window_.row + 1 < rows) {
    ++window_.row;
  } else if (window_.wrap) {
    canvas_.scrollUp(ttyPixels(), cellHeight(), kBackground);
  }
}

void Interpreter::ttyByte(unsigned char byte) {
  switch (byte) {
    case '\f':
      clearScreen();
      return;
    case '\r':
      window_.column = 0;
      return;
    case '\n':
      if (window_.active) ttyNewLine();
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
    ttyNewLine();
  }
  // A cell of the text window: its background, then the 8x8 glyph
  // stretched to the cell.
  int w = cellWidth(), h = cellHeight();
  int left = (window_.x0 + window_.column) * w;
  int top = (window_.y0 + window_.row) * h;
  canvas_.fill(kScreen, {left, top, left + w - 1, top + h - 1}, kBackground);
  const Glyph& glyph = fonts_.bitmap.glyph(byte);
  if (!fonts_.bitmap.hasGlyph(byte)) tally_.addFallbacks(1);
  for (int y = 0; y < h; ++y) {
    uint8_t bits = glyph[y * 8 / h];
    for (int x = 0; x < w; ++x) {
      if ((bits >> (7 - x * 8 / w)) & 1) {
        canvas_.plot(kScreen, left + x, top + y, kTtyForeground, WriteMode::kCopy);
      }
    }
  }
  ++window_.column;
}

void Interpreter::setTextWindow(int x0, int y0, int x1, int y1, bool wrap, int size) {
  bool same = window_.active && window_.x0 == x0 && window_.y0 == y0 && window_.x1 == x1 &&
              window_.y1 == y1 && window_.size == size;
  window_.wrap = wrap;
  if (same) return;
  window_ = {true, x0, y0, x1, y1, wrap, size, 0, 0};
}

// ---- command lines ----

void Interpreter::commandLine(std::string_view line) {
  splitCommands(line, commands_);
  for (const RipCommand& command : commands_) execute(command);
}

void Interpreter::skip(const RipCommand& command, std::string_view reason) {
  std::string what = shownName(command.name);
  if (!reason.empty()) what += " (" + std::string(reason) + ")";
  tally_.add(what);
}

Rect Interpreter::toScreen(int x0, int y0, int x1, int y1) const {
  return {viewport_.x0 + std::min(x0, x1), viewport_.y0 + std::min(y0, y1),
          viewport_.x0 + std::max(x0, x1), viewport_.y0 + std::max(y0, y1)};
}

void Interpreter::drawText(int x, int y, std::string_view text) {
  std::string decoded = decodeText(text);
  Rect clip = intersect(viewport_, kScreen);
  int width = text_.draw(canvas_, clip, viewport_.x0 + x, viewport_.y0 + y, decoded, textStyle_,
                         colour_, writeMode_);
  positionX_ = x;
  positionY_ = y;
  if (!textStyle_.vertical) positionX_ = x + width;
}

void Interpreter::drawLine(int x0, int y0, int x1, int y1) {
  canvas_.line(intersect(viewport_, kScreen), viewport_.x0 + x0, viewport_.y0 + y0,
               viewport_.x0 + x1, viewport_.y0 + y1, colour_, linePattern_, thickLines_,
               writeMode_);
}

void Interpreter::execute(const RipCommand& command) {
  ArgumentReader args(command.arguments);
  auto faulty = [&] {
    if (args.ok()) return false;
    skip(command, args.fault() == ArgumentFault::kTruncated ? "truncated" : "bad number");
    return true;
  };
  auto outOfRange = [&] { skip(command, "out of range"); };
  std::string_view name = command.name;

  if (name == "*") {
    resetWindows();
  } else if (name == "#" || name == "1K") {
    // End of the scene, forgetting the mouse regions: nothing to see.
  } else if (name == "w") {
    int x0 = args.number(2), y0 = args.number(2), x1 = args.number(2), y1 = args.number(2);
    int wrap = args.number(1), size = args.number(1);
    if (faulty()) return;
    if (x0 == 0 && y0 == 0 && x1 == 0 && y1 == 0 && wrap == 0 && size == 0) {
      window_.active = false;
      return;
    }
    if (size > 4 || x0 > x1 || y0 > y1 || x1 >= kCellShapes[size].columns ||
        y1 >= kCellShapes[size].rows) {
      return outOfRange();
    }
    setTextWindow(x0, y0, x1, y1, wrap != 0, size);
  } else if (name == "v") {
    int x0 = args.number(2), y0 = args.number(2), x1 = args.number(2), y1 = args.number(2);
    if (faulty()) return;
    if (x0 == 0 && y0 == 0 && x1 == 0 && y1 == 0) {
      viewportOn_ = false;
      return;
    }
    if (x0 >= x1 || y0 >= y1 || x0 >= kScreenWidth || y0 >= kScreenHeight) return outOfRange();
    viewport_ = {x0, y0, x1, y1};
    viewportOn_ = true;
  } else if (name == "e") {
    if (!window_.active) return;
    canvas_.fill(kScreen, ttyPixels(), kBackground);
    window_.column = window_.row = 0;
  } else if (name == "E") {
    if (viewportOn_) canvas_.fill(kScreen, viewport_, kBackground);
  } else if (name == "g") {
    int x = args.number(2), y = args.number(2);
    if (faulty() || !window_.active) return;
    window_.column = std::min(x, window_.x1 - window_.x0);
    window_.row = std::min(y, window_.y1 - window_.y0);
  } else if (name == "c") {
    int colour = args.number(2);
    if (faulty()) return;
    if (colour > 15) return outOfRange();
    colour_ = static_cast<uint8_t>(colour);
  } else if (name == "a") {
    int entry = args.number(2), ega = args.number(2);
    if (faulty()) return;
    if (entry > 15 || ega > 63) return outOfRange();
    canvas_.setPaletteEntry(entry, ega);
  } else if (name == "W") {
    int mode = args.number(2);
    if (faulty()) return;
    if (mode > 1) return outOfRange();
    writeMode_ = mode == 1 ? WriteMode::kXor : WriteMode::kCopy;
  } else if (name == "=") {
    int style = args.number(2), pattern = args.number(4), thick = args.number(2);
    if (faulty()) return;
    if (style > 4 || pattern > 0xFFFF) return outOfRange();
    linePattern_ = style == 4 ? static_cast<LinePattern>(pattern) : kLineStyles[style];
    thickLines_ = thick == 3;
  } else if (name == "S") {
    int pattern = args.number(2), colour = args.number(2);
    if (faulty()) return;
    if (pattern > 11 || colour > 15) return outOfRange();
    fillPattern_ = kFillStyles[pattern];
    fillColour_ = static_cast<uint8_t>(colour);
  } else if (name == "Y") {
    int font = args.number(2), direction = args.number(2), size = args.number(2);
    if (faulty()) return;
    if (direction > 1 || size > 10) return outOfRange();
    if (font > 4) return skip(command, font > 10 ? "out of range" : "font not available");
    textStyle_ = {font, direction == 1, std::max(size, 1)};
  } else if (name == "m") {
    int x = args.number(2), y = args.number(2);
    if (faulty() || !viewportOn_) return;
    positionX_ = x;
    positionY_ = y;
  } else if (name == "@") {
    int x = args.number(2), y = args.number(2);
    if (faulty() || !viewportOn_) return;
    drawText(x, y, args.text());
  } else if (name == "T") {
    if (viewportOn_) drawText(positionX_, positionY_, args.text());
  } else if (name == "L") {
    int x0 = args.number(2), y0 = args.number(2), x1 = args.number(2), y1 = args.number(2);
    if (faulty() || !viewportOn_) return;
    drawLine(x0, y0, x1, y1);
  } else if (name == "R") {
    int x0 = args.number(2), y0 = args.number(2), x1 = args.number(2), y1 = args.number(2);
    if (faulty() || !viewportOn_) return;
    if (x0 == x1 || y0 == y1) return drawLine(x0, y0, x1, y1);
    drawLine(x0, y0, x1, y0);
    drawLine(x1, y0, x1, y1);
    drawLine(x1, y1, x0, y1);
    drawLine(x0, y1, x0, y0);
  } else if (name == "B") {
    int x0 = args.number(2), y0 = args.number(2), x1 = args.number(2), y1 = args.number(2);
    if (faulty() || !viewportOn_) return;
    canvas_.fillPattern(intersect(viewport_, kScreen), toScreen(x0, y0, x1, y1), fillPattern_,
                        fillColour_, kBackground);
  } else if (name == "1M") {
    // A mouse region: clicked, not seen.
    args.number(2);
    for (int i = 0; i < 4; ++i) args.number(2);
    faulty();
  } else if (name == "1B") {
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
    if (faulty()) return;
    int colours[] = {style.labelColour, style.shadowColour, style.bright,
                     style.dark,        style.surface,      style.cornerColour};
    if (style.orientation > 4 ||
        std::any_of(std::begin(colours), std::end(colours), [](int c) { return c > 15; })) {
      return outOfRange();
    }
    buttonStyle_ = style;
  } else if (name == "1U") {
    int x0 = args.number(2), y0 = args.number(2), x1 = args.number(2), y1 = args.number(2);
    args.number(2);  // the hot key
    args.number(1);  // drawn as selected or as the default: the same picture here
    if (faulty() || !viewportOn_) return;
    std::string_view text = args.text();
    if (!text.empty() && !text.starts_with("<>")) text.remove_prefix(1);  // reserved
    if (buttonStyle_.has(ButtonStyle::kIcon) || buttonStyle_.has(ButtonStyle::kClipboard)) {
      skip(command, "icon or clipboard image");
    }
    Rect base = buttonStyle_.width > 0 && buttonStyle_.height > 0
                    ? toScreen(x0, y0, x0 + buttonStyle_.width - 1, y0 + buttonStyle_.height - 1)
                    : toScreen(x0, y0, x1, y1);
    drawButton(canvas_, intersect(viewport_, kScreen), base, decodeText(buttonLabel(text)),
               buttonStyle_, textStyle_, text_);
  } else {
    skip(command);
  }
}

}  // namespace voxmere::preview
