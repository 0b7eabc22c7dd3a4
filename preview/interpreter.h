// A RIPscrip terminal without a caller: draws the lines of a file on its
// screen and hands over the screen each time the board would pause.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "preview/button.h"
#include "preview/canvas.h"
#include "preview/font_files.h"
#include "preview/line_reader.h"
#include "preview/rip_parser.h"
#include "preview/skip_tally.h"
#include "preview/text_painter.h"

namespace voxmere::preview {

class PageSink {
 public:
  virtual ~PageSink() = default;
  // The screen as page `number` (from 1) ends; false stops the drawing.
  virtual bool pageEnds(const Canvas& screen, int number) = 0;
};

class Interpreter {
 public:
  Interpreter(const Fonts& fonts, PageSink& pages);

  // One line as the board sends it. False once the page sink said stop.
  bool line(const Line& line);
  // The input ended: the screen then is the last page, unless nothing came
  // after the last pause. False when the page sink said stop.
  bool finish();

  int pages() const { return pages_; }
  const Canvas& screen() const { return canvas_; }
  // What was left out so far, as SkipTally::summary() words it.
  std::string skipped() const;

 private:
  struct TextWindow {
    bool active = true;
    int x0 = 0, y0 = 0, x1 = 79, y1 = 42;  // character cells, inclusive
    bool wrap = true;
    int size = 0;  // 0: 8x8 cells ... 4: 16x14
    int column = 0, row = 0;
  };

  void commandLine(std::string_view line);
  void textLine(const Line& line);
  void execute(const RipCommand& command);
  void skip(const RipCommand& command, std::string_view reason = {});
  void pause();
  void clearScreen();
  void resetWindows();

  // The text window as a terminal's teletype.
  void ttyByte(unsigned char byte);
  void ttyNewLine();
  Rect ttyPixels() const;
  int cellWidth() const;
  int cellHeight() const;

  // Viewport coordinates to the screen's.
  Rect toScreen(int x0, int y0, int x1, int y1) const;

  void setTextWindow(int x0, int y0, int x1, int y1, bool wrap, int size);
  void drawText(int x, int y, std::string_view text);
  void drawLine(int x0, int y0, int x1, int y1);

  const Fonts& fonts_;
  PageSink& sink_;
  Canvas canvas_;
  TextPainter text_;
  SkipTally tally_;
  std::vector<RipCommand> commands_;

  int pages_ = 0;
  bool drawnSincePage_ = false;
  bool stopped_ = false;

  uint8_t colour_ = 15;
  WriteMode writeMode_ = WriteMode::kCopy;
  LinePattern linePattern_ = kSolidLine;
  bool thickLines_ = false;
  FillPattern fillPattern_;
  uint8_t fillColour_ = 15;
  TextStyle textStyle_;
  ButtonStyle buttonStyle_;
  Rect viewport_ = kScreen;
  bool viewportOn_ = true;
  int positionX_ = 0, positionY_ = 0;  // the drawing position, in the viewport
  TextWindow window_;
};

}  // namespace voxmere::preview
