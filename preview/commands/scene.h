// What every family of RIPscrip commands shares while a file is drawn: the
// screen, the graphics state that commands set and use, the clipboard and
// the tally of what was left out. Each family (a "room": shapes, state,
// images, text, the text window, buttons ...) keeps the rest of its state
// to itself.
#pragma once

#include <optional>
#include <string_view>

#include "preview/fonts/text_painter.h"
#include "preview/raster/canvas.h"
#include "preview/rip/meganum.h"
#include "preview/rip/rip_parser.h"
#include "preview/skipped/skip_tally.h"

namespace voxmere::preview {

// The fill styles of RIP_FILL_STYLE, by number.
extern const FillPattern kFillStyles[12];

// The graphics state of the commands, as a terminal starts with it.
struct GraphicsState {
  uint8_t colour = 15;  // the drawing colour
  WriteMode writeMode = WriteMode::kCopy;
  LinePattern linePattern = kSolidLine;
  bool thickLines = false;
  FillPattern fillPattern = kFillStyles[1];
  uint8_t fillColour = 15;
  Rect viewport = kScreen;
  bool viewportOn = true;
  int positionX = 0, positionY = 0;  // the drawing position, in the viewport
  TextStyle textStyle;
};

class Scene {
 public:
  Canvas canvas;
  GraphicsState state;
  // The image RIP_GET_IMAGE copied (and RIP_LOAD_ICON may put); none at first.
  std::optional<Image> clipboard;
  SkipTally tally;
  // False after ESC[1! in the text: command lines are then text.
  bool ripscripOn = true;

  // Where drawing may reach: the viewport, within the screen.
  Rect clip() const { return intersect(state.viewport, kScreen); }
  // A point of the viewport on the screen.
  int screenX(int x) const { return state.viewport.x0 + x; }
  int screenY(int y) const { return state.viewport.y0 + y; }
  // The viewport's rectangle with corners (x0,y0) and (x1,y1), in any order.
  Rect toScreen(int x0, int y0, int x1, int y1) const;
  // Commands that keep to the viewport draw only while it is on.
  bool drawing() const { return state.viewportOn; }

  // `command` counted as left out, with the reason in brackets when given.
  void skip(const RipCommand& command, std::string_view reason = {});
  // True, and the command counted, when its arguments were cut short or
  // held a bad number.
  bool faulty(const RipCommand& command, const ArgumentReader& arguments);
  void outOfRange(const RipCommand& command) { skip(command, "out of range"); }

  // A reset (RIP_RESET_WINDOWS): the screen cleared, the viewport the whole
  // screen again, the default palette, no clipboard.
  void reset();
};

}  // namespace voxmere::preview
