// The room of the text window: the terminal's teletype, where the text
// outside RIPscrip commands shows (w e g, and the bytes of text lines).
#pragma once

#include <string_view>

#include "preview/bitmap_font.h"
#include "preview/command_table.h"
#include "preview/scene.h"

namespace voxmere::preview {

class TextWindow {
 public:
  TextWindow(Scene& scene, const BitmapFont& font) : scene_(scene), font_(font) {}
  void enlist(CommandTable& table);

  // Bytes of text for the window, as they come between commands and the
  // board's codes: printable bytes, control bytes and ANSI sequences.
  void text(std::string_view bytes);
  // A text line's CR LF.
  void lineEnd();
  // The board's @CLS@: the screen cleared, the cursor home.
  void clearScreen();
  // A reset (RIP_RESET_WINDOWS): the whole screen's window of 8x8 cells.
  void reset();

 private:
  struct Window {
    bool active = true;
    int x0 = 0, y0 = 0, x1 = 79, y1 = 42;  // character cells, inclusive
    bool wrap = true;
    int size = 0;  // 0: 8x8 cells ... 4: 16x14
    int column = 0, row = 0;
  };

  void define(const RipCommand& command, ArgumentReader& args);
  void erase();
  void goTo(const RipCommand& command, ArgumentReader& args);

  void byte(unsigned char byte);
  void newLine();
  Rect pixels() const;
  int cellWidth() const;
  int cellHeight() const;

  Scene& scene_;
  const BitmapFont& font_;
  Window window_;
};

}  // namespace voxmere::preview
