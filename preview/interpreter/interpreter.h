// A RIPscrip terminal without a caller: draws the lines of a file on its
// screen and hands over the screen each time the board would pause.
//
// The interpreter itself reads lines, the board's codes (@PAUSE@, @CLS@)
// and where commands start; each family of commands lives in a room of its
// own in preview/commands/, which enlists its commands in one command table
// and shares the scene (the screen and the graphics state). The rooms are
// those the constructor enlists.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "preview/commands/button_commands.h"
#include "preview/commands/copy_region.h"
#include "preview/commands/image_commands.h"
#include "preview/commands/scene.h"
#include "preview/commands/shape_commands.h"
#include "preview/commands/state_commands.h"
#include "preview/commands/text_commands.h"
#include "preview/commands/text_variables.h"
#include "preview/commands/text_window.h"
#include "preview/fonts/font_files.h"
#include "preview/fonts/text_painter.h"
#include "preview/icons/icon_library.h"
#include "preview/rip/command_table.h"
#include "preview/rip/line_reader.h"
#include "preview/rip/rip_parser.h"

namespace voxmere::preview {

class PageSink {
 public:
  virtual ~PageSink() = default;
  // The screen as page `number` (from 1) ends; false stops the drawing.
  virtual bool pageEnds(const Canvas& screen, int number) = 0;
  // Whether any page from `number` on is wanted: when none is, the drawing
  // stops before that page.
  virtual bool wantsPagesFrom(int /*number*/) const { return true; }
};

// Where a page's drawing passed its work budget.
struct WorkCut {
  int page = 0;
  std::string command;  // "|I", "@CLS@" or "the text window"
};

class Interpreter {
 public:
  // `icons`: where the scene's icons are looked up; none when null.
  Interpreter(const Fonts& fonts, PageSink& pages, IconLibrary* icons = nullptr);
  Interpreter(const Interpreter&) = delete;
  Interpreter& operator=(const Interpreter&) = delete;

  // One line as the board sends it. False once the page sink said stop.
  bool line(const Line& line);
  // The input ended: the screen then is the last page, unless nothing came
  // after the last pause. False when the page sink said stop.
  bool finish();

  // Each page's drawing stops once it has touched more than `pixels`
  // pixels (Canvas::work() since the page began); no bound when 0. The page
  // is then handed over as far as it was drawn, and nothing more is drawn.
  void limitWorkPerPage(uint64_t pixels);
  // Where the drawing passed the budget; none while it did not.
  const std::optional<WorkCut>& workCut() const { return workCut_; }

  int pages() const { return pages_; }
  // The drawing stopped before a page after pages() that no one wanted.
  bool pagesLeftOut() const { return pagesLeftOut_; }
  const Canvas& screen() const { return scene_.canvas; }
  // What was left out so far, as SkipTally::summary() words it.
  std::string skipped() const;

 private:
  void commandLine(std::string_view line, bool ended);
  void textLine(const Line& line);
  void execute(const RipCommand& command);
  void pause();
  // Something is drawn after a page ended: false, and the drawing stops,
  // when no page from the next on is wanted.
  bool pageGoesOn();
  // The page began or ended: its budget from here on.
  void startBudget();
  // True, after the page is handed over as drawn, when the drawing passed
  // its budget in `what`.
  bool cutForWork(std::string_view what);
  void resetScene();

  PageSink& sink_;
  Scene scene_;
  TextPainter painter_;
  CommandTable commands_;
  StateCommands state_;
  ShapeCommands shapes_;
  ImageCommands images_;
  TextWindow window_;
  TextVariables variables_;
  TextCommands text_;
  ButtonCommands buttons_;
  CopyRegion copyRegion_;
  std::vector<RipCommand> parsed_;

  int pages_ = 0;
  bool drawnSincePage_ = false;
  bool stopped_ = false;
  bool pagesLeftOut_ = false;
  uint64_t workPerPage_ = 0;
  std::optional<WorkCut> workCut_;
};

}  // namespace voxmere::preview
