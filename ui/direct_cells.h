// The writer that sends changed cells straight to the terminal, past curses:
// cursor moves and colours made once from terminfo, the characters in the
// locale's encoding, one write per change.
#pragma once

#include <array>
#include <climits>
#include <functional>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "ui/terminal.h"

namespace voxmere {

// Whether the terminal has the terminfo string `name`.
bool hasTerminfoString(const char* name);

// A terminfo string without its padding ("$<5>"), which only tputs
// understands; empty when absent.
std::string terminfoString(const char* name);

// The curses colour number of a PC colour; with only 8 colours the bright
// ones share the number of their dark half.
int terminalColour(PcColour colour, int colourCount);

class DirectCells {
 public:
  // For the terminal that curses has set up, writing to `fd`; `unicode`
  // when the locale's character set is UTF-8.
  DirectCells(int fd, bool unicode, bool hasColours, int colourCount);

  // False when the terminal lacks something cells sent at once need: then
  // curses sends every change.
  bool usable() const { return !bytes_.attributesOff.empty(); }

  // Sends the cells of `cells`, placed at `column` of a row, that differ
  // from `shownRow` (what the terminal shows on that row, the whole row) and
  // records them there. `row` is for the cursor moves; on the bottom row the
  // last cell is refused. False, with nothing sent or recorded, when a cell
  // needs curses (the alternate character set, a character not one cell
  // wide, the bottom-right cell).
  bool send(int row, bool bottomRow, int column, std::span<const Cell> cells,
            std::span<Cell> shownRow);

  // Before curses writes again: the cursor back at the top-left cell, where
  // curses leaves it, and the attributes plain.
  void putCursorAndAttributesBack();
  // Cells sent since curses last heard of them, or the cursor and the
  // attributes not where curses left them.
  bool pastCurses() const { return cursesBehind_ || terminalAhead_; }
  // Hands each row's range of cells sent at once (first, last column) to
  // `tell` and forgets them.
  void tellCurses(const std::function<void(int row, int first, int last)>& tell);
  // A screen of `rows` rows: what was sent before counts as unknown, so
  // are the cursor moves made for the old size.
  void forget(int rows);

  // The terminfo strings of `capabilities`, those the terminal has, in one
  // write.
  void sendTerminfo(std::initializer_list<const char*> capabilities);

  // Rows `first` to `last` (of `columns` cells) blanked in the terminal's
  // own colours, the cursor left at the start of `first`.
  void blankRows(int first, int last, int columns);

 private:
  // A range of columns; empty while last < first.
  struct Span {
    int first = INT_MAX;
    int last = -1;
  };
  struct Bytes {
    std::string attributesOff;  // sgr0
    std::string backToCurses;   // op and sgr0: the attributes curses leaves
    std::string bold;
    std::array<std::string, 16> foreground;  // per PC colour
    std::array<std::string, 16> background;
    bool brightIsBold = false;    // 8 colours: a bright foreground is the bold one
    bool moveNeedsPlain = false;  // no msgr: colours off before the cursor moves
  };

  bool appendCell(std::optional<Colours>& current, const Cell& cell);
  bool appendColours(std::optional<Colours>& current, Colours wanted);
  bool appendCharacter(char32_t character);
  const std::string& cursorMove(int row, int column);
  void write(const std::string& bytes);

  int fd_;
  bool unicode_;
  Bytes bytes_;
  const char* cursorAddress_ = nullptr;  // cup
  std::unordered_map<int, std::string> cursorMoves_;
  std::string outgoing_;
  // The colours the last cells sent left set; nullopt: plain.
  std::optional<Colours> colours_;
  bool terminalAhead_ = false;  // cursor and attributes not where curses left them
  std::vector<Span> spans_;     // per row
  bool cursesBehind_ = false;
};

}  // namespace voxmere
