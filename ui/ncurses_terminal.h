// The terminal seam on ncurses, drawing on a terminal device of its own
// (normally /dev/tty), so that standard output stays free.
#pragma once

#include <array>
#include <climits>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ui/terminal.h"

struct screen;

namespace voxmere {

class NcursesTerminal : public Terminal {
 public:
  // The terminal at `ttyPath` set up for drawing, or nullptr when it cannot
  // be opened or curses cannot drive it (TERM unset, unknown, or without
  // cursor addressing). Only one can be open at a time. While it is open,
  // Ctrl-Z is handled here: the terminal is left as it was found while the
  // process is stopped, and after fg takeResize asks for everything anew.
  static std::unique_ptr<NcursesTerminal> open(const char* ttyPath = "/dev/tty");
  ~NcursesTerminal() override;

  int rows() const override;
  int columns() const override;
  void put(int row, int column, std::span<const Cell> cells) override;
  void clear() override;
  void flush() override;
  // The changed cells go out in one write of their own, past curses, when
  // curses has nothing waiting to be sent; see sendAtOnce.
  void putAndFlush(int row, int column, std::span<const Cell> cells) override;
  bool takeResize() override;
  void setMouseReporting(bool on) override;
  Input readInput(int timeoutMs) override;
  void discardTypeAhead() override;
  void stop() override;

 private:
  // What cells sent at once are made of, made once from terminfo. Empty
  // `attributesOff` when the terminal lacks something they need: then curses
  // sends every change.
  struct DirectBytes {
    std::string attributesOff;  // sgr0
    std::string backToCurses;   // op and sgr0: the attributes curses leaves
    std::string bold;
    std::array<std::string, 16> foreground;  // per PC colour
    std::array<std::string, 16> background;
    bool brightIsBold = false;    // 8 colours: a bright foreground is the bold one
    bool moveNeedsPlain = false;  // no msgr: colours off before the cursor moves
  };
  // A range of columns (the cells of one row sent at once since curses last
  // heard of them) or of rows; empty while last < first.
  struct Span {
    int first = INT_MAX;
    int last = -1;
  };

  NcursesTerminal(screen* curses, std::FILE* output, std::FILE* input);
  void makeDirectBytes();
  int colourPair(Colours colours);
  int attributesFor(Colours colours);
  void addToCurses(int row, int column, const Cell& cell);
  // What was last put in each cell, so a cell that keeps its look is not
  // handed to curses again: the progress line changes once per log row.
  Cell& shownCell(int row, int column) {
    return shown_[static_cast<size_t>(row * shownColumns_ + column)];
  }
  void matchShownCellsToScreen();
  void forgetShownCells();

  bool sendAtOnce(int row, int column, std::span<const Cell> cells);
  bool appendCell(std::optional<Colours>& current, const Cell& cell);
  bool appendColours(std::optional<Colours>& current, Colours wanted);
  bool appendCharacter(char32_t character);
  const std::string& cursorMove(int row, int column);
  void writeToTerminal(const std::string& bytes);
  // Before curses writes again: the cursor back at the top-left cell, where
  // curses leaves it, and the attributes plain.
  void putCursorAndAttributesBack();
  // Before curses updates the screen: the cells sent at once go into its
  // window, and their rows count as unknown, so that curses sends them whole.
  void showCursesTheCellsSentAtOnce();
  void sendCursesChanges();
  // The safe point for a Ctrl-Z that the signal handler recorded: the
  // terminal as it was found, the process stopped until fg, then a resize
  // pending so that everything is drawn anew. True when it stopped.
  bool stopIfAsked();
  // For a terminal without an alternate screen, after endwin: the rows drawn
  // on (to `lastRow`) blanked and the cursor at the start of the top one, so
  // that nothing of the window stays on the screen.
  void clearDrawnRows(int lastRow);

  screen* curses_;
  std::FILE* output_;
  std::FILE* input_;
  bool unicode_;
  bool alternateScreen_;  // smcup and rmcup: the screen from before comes back
  bool stopped_ = false;
  std::map<std::pair<int, int>, int> pairs_;
  std::vector<Cell> shown_;
  int shownColumns_ = 0;

  DirectBytes direct_;
  const char* cursorAddress_ = nullptr;  // cup
  std::unordered_map<int, std::string> cursorMoves_;
  std::string outgoing_;
  // Curses has changes it has not sent yet (and before the first flush, the
  // whole screen): cells cannot go past it.
  bool cursesPending_ = true;
  // The colours the last cells sent at once left set; nullopt: plain.
  std::optional<Colours> directColours_;
  bool terminalAhead_ = false;     // cursor and attributes not where curses left them
  std::vector<Span> directSpans_;  // per row
  // Every row drawn on while open (a window blanked since, as a dismissed
  // message box, still counts: the shell goes on at the top of them all).
  Span drawnRows_;
  bool cursesBehind_ = false;
};

}  // namespace voxmere
