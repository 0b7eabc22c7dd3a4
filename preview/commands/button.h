// Buttons: the style a RIP_BUTTON_STYLE command sets and the pieces of a
// button's picture drawn in it: the special effects around and on its base
// image, its label, and its inverted (selected) look.
#pragma once

#include <string_view>

#include "preview/fonts/text_painter.h"
#include "preview/raster/canvas.h"

namespace voxmere::preview {

struct ButtonStyle {
  enum Flag {
    kClipboard = 1,
    kInvertable = 2,
    kChisel = 8,
    kRecessed = 16,
    kDropShadow = 32,
    kStampToClipboard = 64,
    kIcon = 128,
    kPlain = 256,
    kBevel = 512,
    kMouse = 1024,
    kUnderlineHotKey = 2048,
    kAdjustCentring = 8192,
    kRadio = 16384,
    kSunken = 32768,
  };
  enum Flag2 { kCheckBox = 1, kHighlightHotKey = 2, kLeftJustify = 8, kRightJustify = 16 };
  enum Orientation { kAbove = 0, kLeft = 1, kCentre = 2, kRight = 3, kBelow = 4 };

  int width = 0, height = 0;  // both above 0: every button's fixed size
  int orientation = kCentre;
  int flags = 0;
  int bevelSize = 0;
  int labelColour = 0, shadowColour = 0;
  int bright = 0, dark = 0, surface = 0;
  int group = 0;
  int flags2 = 0;
  int hotKeyColour = 0;
  int cornerColour = 0;

  bool has(int flag) const { return (flags & flag) != 0; }
  bool has2(int flag) const { return (flags2 & flag) != 0; }
  // A bevel of size 0 is drawn one pixel thick, as a DOS terminal draws it.
  int bevel() const { return has(kBevel) ? (bevelSize > 0 ? bevelSize : 1) : 0; }
  // After a button stamped its image: the following buttons show the
  // clipboard, with none of the effects that are part of the image.
  void afterStamp();
};

// How far in from a button's edges the chisel's groove runs, by the
// button's height.
struct ChiselInset {
  int x, y;
};
ChiselInset chiselInset(int height);

// The effects that are part of a button's image, around and on `base`: the
// bevel outside it, the sunken edge on its edge and the chisel inside.
void drawButtonEffects(Canvas& canvas, const Rect& clip, const Rect& base,
                       const ButtonStyle& style);
// The recess around `image` (the base and its bevel): a black ring, then a
// ring in the bevel's colours turned over. It is no part of the image.
void drawRecess(Canvas& canvas, const Rect& clip, const Rect& image, const ButtonStyle& style);

// What a label is placed by: the rectangle its button was given (corners
// inclusive) and the rectangle its effects reach by the bevel's size as
// given (a bevel of size 0, drawn a pixel thick, reaches none).
struct LabelFrame {
  Rect box;
  Rect outer;
  // Labels centred on a clipboard or icon image sit one row lower than on
  // a plain button of the same size, as a DOS terminal draws them.
  bool onImage = false;
};

// Where a label's cell starts (its top-left corner), for its orientation
// and justification.
struct LabelPlace {
  int x, y;
  bool operator==(const LabelPlace&) const = default;
};
LabelPlace placeLabel(std::string_view label, const LabelFrame& frame, const ButtonStyle& style,
                      const TextStyle& textStyle, const TextPainter& text);

// Whether `byte` reaches below the baseline (the terminal's own table,
// which the centring and the hot key's underline go by).
bool hasDescender(unsigned char byte);

// The label in `textStyle`, always horizontal and in copy mode: its drop
// shadow first when the style asks, then the label, its hot key (the first
// byte equal to `hotKey`) underlined or highlighted as the style asks.
void drawButtonLabel(Canvas& canvas, const Rect& clip, std::string_view label, int hotKey,
                     const LabelFrame& frame, const ButtonStyle& style, const TextStyle& textStyle,
                     TextPainter& text);

// A selected radio or check box button: its image turned to the opposite
// colours (XOR with 15), label and all.
void invertButton(Canvas& canvas, const Rect& clip, const Rect& image);

}  // namespace voxmere::preview
