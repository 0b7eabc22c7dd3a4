#include "preview/commands/button.h"

#include <algorithm>
#include <array>
#include <string>

namespace voxmere::preview {
namespace {

int floorHalf(int value) { return value >= 0 ? value / 2 : -((1 - value) / 2); }

uint8_t paletteIndex(int colour) { return static_cast<uint8_t>(colour & 0x0F); }

// A one-pixel ring: its top row and left column in `topLeft`, its bottom
// row and right column in `bottomRight`, its four corners in `corner`.
void ring(Canvas& canvas, const Rect& clip, const Rect& r, uint8_t topLeft, uint8_t bottomRight,
          uint8_t corner) {
  if (r.empty()) return;
  canvas.fill(clip, {r.x0, r.y0, r.x1, r.y0}, topLeft);
  canvas.fill(clip, {r.x0, r.y0, r.x0, r.y1}, topLeft);
  canvas.fill(clip, {r.x0, r.y1, r.x1, r.y1}, bottomRight);
  canvas.fill(clip, {r.x1, r.y0, r.x1, r.y1}, bottomRight);
  for (auto [x, y] : {std::pair{r.x0, r.y0}, {r.x1, r.y0}, {r.x0, r.y1}, {r.x1, r.y1}}) {
    canvas.plot(clip, x, y, corner, WriteMode::kCopy);
  }
}

void outline(Canvas& canvas, const Rect& clip, const Rect& r, uint8_t colour) {
  ring(canvas, clip, r, colour, colour, colour);
}

// The bytes that reach below the baseline, by the terminal's table.
constexpr std::array<bool, 256> descenders() {
  std::array<bool, 256> table{};
  for (int byte : {int{'Q'}, int{'g'}, int{'j'}, int{'p'}, int{'q'}, int{'y'}, 128, 135, 152, 159,
                   171, 172, 230, 244}) {
    table[byte] = true;
  }
  for (int byte = 176; byte <= 223; ++byte) table[byte] = true;
  return table;
}
constexpr std::array<bool, 256> kDescenders = descenders();

// How far a label beside a button lies from its effects: 8 columns left
// free on its left; on its right the label starts 8 columns on.
constexpr int kLabelGapBeside = 8;
constexpr int kLabelGapAbove = 7;  // from the label's baseline, by the table
constexpr int kLabelGapBelow = 2;  // to the label's capitals, by the table

}  // namespace

void ButtonStyle::afterStamp() {
  flags &= ~(kIcon | kPlain | kChisel | kBevel | kStampToClipboard | kSunken);
  flags |= kClipboard;
}

ChiselInset chiselInset(int height) {
  constexpr struct {
    int fromHeight;
    ChiselInset inset;
  } kInsets[] = {{300, {13, 9}}, {250, {11, 8}}, {200, {10, 7}}, {150, {8, 6}}, {75, {7, 5}},
                 {40, {6, 5}},   {25, {4, 3}},   {12, {3, 2}},   {0, {1, 1}}};
  for (const auto& row : kInsets) {
    if (height >= row.fromHeight) return row.inset;
  }
  return {1, 1};
}

bool hasDescender(unsigned char byte) { return kDescenders[byte]; }

void drawButtonEffects(Canvas& canvas, const Rect& clip, const Rect& base,
                       const ButtonStyle& style) {
  uint8_t bright = paletteIndex(style.bright);
  uint8_t dark = paletteIndex(style.dark);
  uint8_t corner = paletteIndex(style.cornerColour);
  for (int step = 1; step <= style.bevel(); ++step) {
    ring(canvas, clip, grow(base, step), bright, dark, corner);
  }
  if (style.has(ButtonStyle::kSunken)) ring(canvas, clip, base, dark, bright, corner);
  if (style.has(ButtonStyle::kChisel)) {
    ChiselInset inset = chiselInset(base.y1 - base.y0 + 1);
    Rect groove{base.x0 + inset.x, base.y0 + inset.y, base.x1 - inset.x - 1, base.y1 - inset.y - 1};
    outline(canvas, clip, groove, dark);
    outline(canvas, clip, {groove.x0 + 1, groove.y0 + 1, groove.x1 + 1, groove.y1 + 1}, bright);
    // The dark top and left run one pixel past the bright lines' ends.
    canvas.plot(clip, groove.x1 + 1, groove.y0, dark, WriteMode::kCopy);
    canvas.plot(clip, groove.x0, groove.y1 + 1, dark, WriteMode::kCopy);
  }
}

void drawRecess(Canvas& canvas, const Rect& clip, const Rect& image, const ButtonStyle& style) {
  outline(canvas, clip, grow(image, 1), 0);
  ring(canvas, clip, grow(image, 2), paletteIndex(style.dark), paletteIndex(style.bright),
       paletteIndex(style.cornerColour));
}

LabelPlace placeLabel(std::string_view label, const LabelFrame& frame, const ButtonStyle& style,
                      const TextStyle& textStyle, const TextPainter& text) {
  TextMetrics metrics = textMetrics(textStyle);
  const Rect& box = frame.box;
  int width = text.width(label, textStyle);
  int boxWidth = box.x1 - box.x0 + 1, boxHeight = box.y1 - box.y0 + 1;
  // The rows that are centred: capitals' top to baseline, or to the
  // descenders' end when asked.
  int lowest = style.has(ButtonStyle::kAdjustCentring) ? metrics.drop : metrics.base;
  int capitalsTop =
      box.y0 + floorHalf(boxHeight - (lowest - metrics.top + 1)) + (frame.onImage ? 1 : 0);

  LabelPlace place{box.x0 + floorHalf(boxWidth - width), capitalsTop - metrics.top};
  // Justified labels keep their indent from the bevel's outer edge.
  int indent = style.has(ButtonStyle::kChisel) ? 20 : 10;
  int bevel = style.bevel();
  if (style.has2(ButtonStyle::kLeftJustify)) place.x = box.x0 - bevel + indent;
  if (style.has2(ButtonStyle::kRightJustify)) place.x = box.x1 + bevel + 1 - indent - width;
  switch (style.orientation) {
    case ButtonStyle::kAbove:
      place.y = frame.outer.y0 - kLabelGapAbove - metrics.base;
      break;
    case ButtonStyle::kBelow:
      place.y = frame.outer.y1 + kLabelGapBelow - metrics.top;
      break;
    case ButtonStyle::kLeft:
    case ButtonStyle::kRight: {
      // Beside the button the terminal puts the baseline where the
      // capitals, centred, end, and half the descenders' depth lower for a
      // label that has any, each half rounded down on its own.
      bool descends = std::any_of(label.begin(), label.end(), [](char c) {
        return hasDescender(static_cast<unsigned char>(c));
      });
      int capitals = metrics.base - metrics.top + 1;
      int baseline = box.y0 + floorHalf(boxHeight + capitals) +
                     (descends ? floorHalf(metrics.drop - metrics.base) : 0);
      place.y = baseline - metrics.base;
      place.x = style.orientation == ButtonStyle::kLeft ? frame.outer.x0 - kLabelGapBeside - width
                                                        : frame.outer.x1 + kLabelGapBeside;
      break;
    }
    default:
      break;
  }
  return place;
}

void drawButtonLabel(Canvas& canvas, const Rect& clip, std::string_view label, int hotKey,
                     const LabelFrame& frame, const ButtonStyle& style, const TextStyle& textStyle,
                     TextPainter& text) {
  if (label.empty()) return;
  TextStyle horizontal = textStyle;
  horizontal.vertical = false;
  LabelPlace place = placeLabel(label, frame, style, horizontal, text);

  // The hot key counts only on a mouse button.
  size_t hot = std::string_view::npos;
  bool mouse = style.has(ButtonStyle::kMouse);
  bool underline = mouse && style.has(ButtonStyle::kUnderlineHotKey);
  bool highlight = mouse && style.has2(ButtonStyle::kHighlightHotKey);
  if (underline || highlight) hot = label.find(static_cast<char>(hotKey));
  int hotX = 0, hotWidth = 0, underlineY = 0;
  if (hot != std::string_view::npos) {
    TextMetrics metrics = textMetrics(horizontal);
    hotX = text.width(label.substr(0, hot), horizontal);
    hotWidth = text.width(label.substr(hot, 1), horizontal);
    bool descends = hasDescender(static_cast<unsigned char>(label[hot]));
    underlineY = (descends ? metrics.drop : metrics.base) + 3;
  }

  auto pass = [&](int dx, int dy, uint8_t colour, uint8_t hotColour) {
    int x = place.x + dx, y = place.y + dy;
    if (hot == std::string_view::npos || !highlight) {
      text.draw(canvas, clip, x, y, label, horizontal, colour, WriteMode::kCopy);
    } else {
      // Piece by piece, so that the hot key alone takes its colour.
      text.draw(canvas, clip, x, y, label.substr(0, hot), horizontal, colour, WriteMode::kCopy);
      text.draw(canvas, clip, x + hotX, y, label.substr(hot, 1), horizontal, hotColour,
                WriteMode::kCopy);
      text.draw(canvas, clip, x + hotX + hotWidth, y, label.substr(hot + 1), horizontal, colour,
                WriteMode::kCopy);
    }
    if (hot != std::string_view::npos && underline && hotWidth > 1) {
      canvas.fill(clip, {x + hotX, y + underlineY, x + hotX + hotWidth - 2, y + underlineY},
                  hotColour);
    }
  };
  if (style.has(ButtonStyle::kDropShadow)) {
    uint8_t shadow = paletteIndex(style.shadowColour);
    pass(1, 1, shadow, shadow);
  }
  pass(0, 0, paletteIndex(style.labelColour), paletteIndex(style.hotKeyColour));
}

void invertButton(Canvas& canvas, const Rect& clip, const Rect& image) {
  Rect area = intersect(intersect(image, clip), kScreen);
  for (int y = area.y0; y <= area.y1; ++y) {
    for (int x = area.x0; x <= area.x1; ++x) canvas.plot(clip, x, y, 15, WriteMode::kXor);
  }
}

}  // namespace voxmere::preview
