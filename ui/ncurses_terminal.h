// The terminal seam on ncurses, drawing on a terminal device of its own
// (normally /dev/tty), so that standard output stays free.
#pragma once

#include <chrono>
#include <climits>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "ui/direct_cells.h"
#include "ui/terminal.h"
#include "ui/terminal_signals.h"

struct screen;

namespace voxmere {

class NcursesTerminal : public Terminal {
 public:
  // The terminal at `ttyPath` set up for drawing, or nullptr when it cannot
  // be opened or curses cannot drive it (TERM unset, unknown, or without
  // cursor addressing). Only one can be open at a time. While it is open,
  // Ctrl-Z is handled here: the terminal is left as it was found while the
  // process is stopped, and after fg takeResize asks for everything anew.
  // The size is the terminal's own, never LINES and COLUMNS. Without an
  // alternate screen (the Linux console) nothing is cleared but the rows
  // drawn on and, at the end or a stop, those below them.
  static std::unique_ptr<NcursesTerminal> open(const char* ttyPath = "/dev/tty");
  ~NcursesTerminal() override;

  int rows() const override;
  int columns() const override;
  void put(int row, int column, std::span<const Cell> cells) override;
  void clear() override;
  void flush() override;
  // The changed cells go out in one write of their own, past curses
  // (DirectCells), when curses has nothing waiting to be sent.
  void putAndFlush(int row, int column, std::span<const Cell> cells) override;
  bool takeResize() override;
  // Continued in the background after a stop, curses stays off (as the
  // stop left it) and nothing is drawn; every 100 ms or so a drawing call
  // looks whether the terminal is back, and then everything is drawn anew.
  bool inTheBackground() override;
  void setMouseReporting(bool on) override;
  Input readInput(int timeoutMs) override;
  void discardTypeAhead() override;
  void stop() override;

 private:
  // A range of rows; empty while last < first.
  struct Span {
    int first = INT_MAX;
    int last = -1;
  };

  NcursesTerminal(std::unique_ptr<SafePointStops> stops, screen* curses, std::FILE* output,
                  std::FILE* input);
  int colourPair(Colours colours);
  int attributesFor(Colours colours);
  void addToCurses(int row, int column, const Cell& cell);
  // What was last put in each cell, so a cell that keeps its look is not
  // handed to curses again: the progress line changes once per log row.
  Cell& shownCell(int row, int column) {
    return shown_[static_cast<size_t>(row * shownColumns_ + column)];
  }
  std::span<Cell> shownRow(int row) {
    return std::span<Cell>(shown_).subspan(static_cast<size_t>(row * shownColumns_),
                                           static_cast<size_t>(shownColumns_));
  }
  void matchShownCellsToScreen();
  void forgetShownCells();
  // Before curses updates the screen: the cells sent at once go into its
  // window, and their rows count as unknown, so that curses sends them whole.
  void showCursesTheCellsSentAtOnce();
  void sendCursesChanges();
  // The safe point for a Ctrl-Z: the terminal as it was found, the process
  // stopped until fg, then a resize pending so that everything is drawn
  // anew. True when it stopped.
  bool stopIfAsked();
  void keepTheShellsLines();
  void giveTheShellItsRows();
  // In the background still (see inTheBackground); false once back.
  bool dark();
  void letGo();
  void takeBack();

  // Ctrl-Z is taken from before curses starts until the terminal is given
  // back (reset last, so that a late Ctrl-Z finds the terminal as found).
  std::unique_ptr<SafePointStops> stops_;
  screen* curses_;
  std::FILE* output_;
  std::FILE* input_;
  bool unicode_;
  bool alternateScreen_;  // smcup and rmcup: the screen from before comes back
  bool stopped_ = false;
  bool background_ = false;           // continued in the background, not yet back
  unsigned long mouseWhileAway_ = 0;  // the mouse's events while curses is let go
  std::chrono::steady_clock::time_point nextForegroundLook_{};
  std::optional<SizeChanges> sizeChanges_;
  std::map<std::pair<int, int>, int> pairs_;
  std::vector<Cell> shown_;
  int shownColumns_ = 0;
  DirectCells direct_;
  // Curses has changes it has not sent yet (and before the first flush, the
  // whole screen): cells cannot go past it.
  bool cursesPending_ = true;
  // Every row drawn on while open (a window blanked since, as a dismissed
  // message box, still counts: the shell goes on at the top of them).
  Span drawnRows_;
};

}  // namespace voxmere
