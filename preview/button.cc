#include "preview/button.h"

namespace voxmere::preview {
namespace {

int floorHalf(int value) { return value >= 0 ? value / 2 : -((1 - value) / 2); }

Rect grow(const Rect& r, int by) { return {r.x0 - by, r.y0 - by, r.x1 + by, r.y1 + by}; }

// A one-pixel frame: its top row and left column in `topLeft`, bottom row
// and right column in `bottomRight`, the top-right and bottom-left pixels,
// where the two meet, in `corner`.
void frame(Canvas& canvas, const Rect& clip, const Rect& r, uint8_t topLeft, uint8_t bottomRight,
           uint8_t corner) {
  if (r.empty()) return;
  canvas.fill(clip, {r.x0, r.y0, r.x1, r.y0}, topLeft);
  canvas.fill(clip, {r.x0, r.y0, r.x0, r.y1}, topLeft);
  canvas.fill(clip, {r.x0, r.y1, r.x1, r.y1}, bottomRight);
  canvas.fill(clip, {r.x1, r.y0, r.x1, r.y1}, bottomRight);
  canvas.plot(clip, r.x1, r.y0, corner, WriteMode::kCopy);
  canvas.plot(clip, r.x0, r.y1, corner, WriteMode::kCopy);
}

void outline(Canvas& canvas, const Rect& clip, const Rect& r, uint8_t colour) {
  frame(canvas, clip, r, colour, colour, colour);
}

}  // namespace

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

void drawButton(Canvas& canvas, const Rect& clip, const Rect& base, std::string_view label,
                const ButtonStyle& style, const TextStyle& textStyle, TextPainter& text) {
  auto colour = [](int c) { return static_cast<uint8_t>(c & 0x0F); };
  uint8_t bright = colour(style.bright);
  uint8_t dark = colour(style.dark);
  uint8_t corner = colour(style.cornerColour);
  int bevel = style.has(ButtonStyle::kBevel) ? style.bevelSize : 0;

  Rect outer = grow(base, bevel);
  if (style.has(ButtonStyle::kRecessed)) {
    outline(canvas, clip, grow(outer, 1), 0);
    frame(canvas, clip, grow(outer, 2), dark, bright, corner);
    outer = grow(outer, 2);
  }
  if (style.has(ButtonStyle::kPlain)) canvas.fill(clip, base, colour(style.surface));
  for (int ring = 1; ring <= bevel; ++ring) {
    frame(canvas, clip, grow(base, ring), bright, dark, corner);
  }
  if (style.has(ButtonStyle::kSunken)) frame(canvas, clip, grow(base, -1), dark, bright, corner);
  if (style.has(ButtonStyle::kChisel)) {
    ChiselInset inset = chiselInset(base.y1 - base.y0 + 1);
    Rect groove{base.x0 + inset.x, base.y0 + inset.y, base.x1 - inset.x - 1, base.y1 - inset.y - 1};
    outline(canvas, clip, groove, dark);
    outline(canvas, clip, {groove.x0 + 1, groove.y0 + 1, groove.x1 + 1, groove.y1 + 1}, bright);
  }

  if (label.empty()) return;
  TextStyle labelStyle = textStyle;
  labelStyle.vertical = false;
  TextMetrics metrics = textMetrics(labelStyle);
  int labelWidth = text.width(label, labelStyle);
  // The rows that are centred: capitals' top to baseline, or to the
  // descenders' end when asked.
  int lowest = style.has(ButtonStyle::kAdjustCentring) ? metrics.drop : metrics.base;
  int labelHeight = lowest - metrics.top + 1;
  constexpr int kGap = 2;  // between a label outside the button and the button

  int centreX = base.x0 + floorHalf(base.x1 - base.x0 + 1 - labelWidth);
  int centreY = base.y0 + floorHalf(base.y1 - base.y0 + 1 - labelHeight) - metrics.top;
  int indent = style.has(ButtonStyle::kChisel) ? 20 : 10;
  int x = centreX;
  if (style.flags2 & ButtonStyle::kLeftJustify) x = base.x0 + indent;
  if (style.flags2 & ButtonStyle::kRightJustify) x = base.x1 - indent - labelWidth + 1;
  int y = centreY;
  switch (style.orientation) {
    case ButtonStyle::kAbove:
      y = outer.y0 - kGap - metrics.drop - 1;
      break;
    case ButtonStyle::kBelow:
      y = outer.y1 + kGap + 1 - metrics.top;
      break;
    case ButtonStyle::kLeft:
      x = outer.x0 - kGap - labelWidth;
      break;
    case ButtonStyle::kRight:
      x = outer.x1 + kGap + 1;
      break;
    default:
      break;
  }
  if (style.has(ButtonStyle::kDropShadow)) {
    text.draw(canvas, clip, x + 1, y + 1, label, labelStyle, colour(style.shadowColour),
              WriteMode::kCopy);
  }
  text.draw(canvas, clip, x, y, label, labelStyle, colour(style.labelColour), WriteMode::kCopy);
}

}  // namespace voxmere::preview
