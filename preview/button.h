// Buttons: the style a RIP_BUTTON_STYLE command sets and the picture of a
// button drawn in it.
#pragma once

#include <string_view>

#include "preview/canvas.h"
#include "preview/text_painter.h"

namespace voxmere::preview {

struct ButtonStyle {
  enum Flag {
    kClipboard = 1,
    kChisel = 8,
    kRecessed = 16,
    kDropShadow = 32,
    kStampToClipboard = 64,
    kIcon = 128,
    kPlain = 256,
    kBevel = 512,
    kAdjustCentring = 8192,
    kSunken = 32768,
  };
  enum Flag2 { kLeftJustify = 8, kRightJustify = 16 };
  enum Orientation { kAbove = 0, kLeft = 1, kCentre = 2, kRight = 3, kBelow = 4 };

  int width = 0, height = 0;  // both above 0: every button's fixed size
  int orientation = kCentre;
  int flags = 0;
  int bevelSize = 0;
  int labelColour = 0, shadowColour = 0;
  int bright = 0, dark = 0, surface = 0;
  int flags2 = 0;
  int cornerColour = 0;

  bool has(int flag) const { return (flags & flag) != 0; }
};

// How far in from a button's edges the chisel's groove runs, by the
// button's height.
struct ChiselInset {
  int x, y;
};
ChiselInset chiselInset(int height);

// Draws a button whose base image is `base` (the recess and the bevel lie
// outside it, the sunken edge and the chisel inside), then its label in
// `textStyle`, always horizontal and in copy mode. Icon and clipboard
// images are not drawn; their effects and label are.
void drawButton(Canvas& canvas, const Rect& clip, const Rect& base, std::string_view label,
                const ButtonStyle& style, const TextStyle& textStyle, TextPainter& text);

}  // namespace voxmere::preview
