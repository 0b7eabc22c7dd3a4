// The room of the text window: the terminal's teletype, where the text
// outside RIPscrip commands shows (w e g H >, and the bytes of text lines
// with their ANSI colour and cursor sequences).
#pragma once

#include <string>
#include <string_view>

#include "preview/commands/scene.h"
#include "preview/fonts/bitmap_font.h"
#include "preview/rip/command_table.h"

namespace voxmere::preview {

// What the text variables tell of the window ($TWIN$, $CURX$ ...).
struct TextWindowState {
  bool active = true;
  int x0 = 0, y0 = 0, x1 = 79, y1 = 42;  // character cells, inclusive
  bool wrap = true;
  int size = 0;  // 0: 8x8 cells, 1: 7x8, 2: 8x14, 3: 7x14, 4: 16x14
  int column = 0, row = 0;
};

class TextWindow {
 public:
  TextWindow(Scene& scene, const BitmapFont& font) : scene_(scene), font_(font) {}
  void enlist(CommandTable& table);

  // Bytes of text for the window, as they come between commands and the
  // board's codes: printable bytes, control bytes and ANSI sequences (which
  // may be cut between two calls).
  void text(std::string_view bytes);
  // Bytes the terminal's command reader hands back and shows itself, in
  // white on black whatever the window's colours.
  void givenBack(std::string_view bytes);
  // A form feed or the board's @CLS@: the window cleared, the cursor home.
  void clearScreen();
  // A reset (RIP_RESET_WINDOWS): the whole screen's window of 8x8 cells,
  // the colours and the cursor as at the start.
  void reset();

  const TextWindowState& state() const { return window_; }

 private:
  // The colours ANSI sequences choose, as palette indexes.
  struct Attributes {
    uint8_t foreground = 7, background = 0;
    bool bold = false, reverse = false;
  };
  enum class Escape { kNone, kStarted, kParameters };

  void define(const RipCommand& command, ArgumentReader& args);
  void erase();
  void goTo(const RipCommand& command, ArgumentReader& args);
  void home();
  void eraseToLineEnd(uint8_t colour);

  void byte(unsigned char byte);
  void sequence(char final);
  void graphicRendition();
  void newLine();
  // Cells of the window, inclusive, as pixels on the screen.
  Rect cellsToPixels(int column0, int row0, int column1, int row1) const;
  Rect pixels() const;
  int columns() const { return window_.x1 - window_.x0 + 1; }
  int rows() const { return window_.y1 - window_.y0 + 1; }
  int cellWidth() const;
  int cellHeight() const;
  uint8_t brightForeground() const;  // bold makes the foreground bright
  uint8_t ink() const;
  uint8_t paper() const;

  Scene& scene_;
  const BitmapFont& font_;
  TextWindowState window_;
  Attributes attributes_;
  int savedColumn_ = 0, savedRow_ = 0;
  Escape escape_ = Escape::kNone;
  std::string parameters_;  // of the ANSI sequence under way
};

}  // namespace voxmere::preview
