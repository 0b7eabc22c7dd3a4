// The terminal seam on ncurses, drawing on a terminal device of its own
// (normally /dev/tty), so that standard output stays free.
#pragma once

#include <cstdio>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "ui/terminal.h"

struct screen;

namespace voxmere {

class NcursesTerminal : public Terminal {
 public:
  // The terminal at `ttyPath` set up for drawing, or nullptr when it cannot
  // be opened or curses cannot drive it (TERM unset, unknown, or without
  // cursor addressing). Only one can be open at a time.
  static std::unique_ptr<NcursesTerminal> open(const char* ttyPath = "/dev/tty");
  ~NcursesTerminal() override;

  int rows() const override;
  int columns() const override;
  void put(int row, int column, std::span<const Cell> cells) override;
  void clear() override;
  void flush() override;
  bool takeResize() override;
  void setMouseReporting(bool on) override;
  Input readInput(int timeoutMs) override;
  void discardTypeAhead() override;
  void stop() override;

 private:
  NcursesTerminal(screen* curses, std::FILE* output, std::FILE* input);
  int colourPair(Colours colours);
  int attributesFor(Colours colours);
  // What was last put in each cell, so a cell that keeps its look is not
  // handed to curses again: the progress line changes once per log row.
  Cell* shownCell(int row, int column);
  void forgetShownCells();

  screen* curses_;
  std::FILE* output_;
  std::FILE* input_;
  bool unicode_;
  bool stopped_ = false;
  std::map<std::pair<int, int>, int> pairs_;
  std::vector<Cell> shown_;
  int shownColumns_ = 0;
};

}  // namespace voxmere
