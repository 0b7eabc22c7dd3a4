// A terminal in memory for tests: a grid of cells, scripted input, and a
// record of what was put before each flush.
#pragma once

#include <deque>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ui/terminal.h"

namespace voxmere {

class FakeTerminal : public Terminal {
 public:
  explicit FakeTerminal(int rows = 25, int columns = 80);

  int rows() const override { return rows_; }
  int columns() const override { return columns_; }
  void put(int row, int column, std::span<const Cell> cells) override;
  void clear() override;
  void flush() override;
  bool takeResize() override;
  void setMouseReporting(bool on) override { mouseReporting_ = on; }
  Input readInput(int timeoutMs) override;
  void discardTypeAhead() override;
  void stop() override { ++stopCount_; }

  // --- what a test sets up
  // Read one by one; an empty queue reads as a timeout. A key typed ahead is
  // dropped by discardTypeAhead.
  void type(Input input) { inputs_.push_back(input); }
  void typeAhead(Input input) { typedAhead_.push_back(input); }
  // The terminal changes its size; the screen goes blank.
  void resize(int rows, int columns);

  // --- what a test looks at
  // A row as UTF-8, blank cells of the terminal's own colours included.
  std::string rowText(int row) const;
  std::string text(int row, int column, int width) const;
  // The colours of a cell; nullopt for the terminal's own.
  std::optional<Colours> coloursAt(int row, int column) const;
  std::vector<std::string> screenText() const;
  // The screen as it was each time input was read.
  const std::vector<std::vector<std::string>>& screensAtRead() const { return screensAtRead_; }
  // The cells put between the last two flushes.
  const std::set<std::pair<int, int>>& cellsInLastFlush() const { return cellsInLastFlush_; }
  int flushCount() const { return flushCount_; }
  int stopCount() const { return stopCount_; }
  bool mouseReporting() const { return mouseReporting_; }
  bool unflushedChanges() const { return !cellsSinceFlush_.empty(); }

 private:
  struct FakeCell {
    char32_t character = U' ';
    std::optional<Colours> colours;
  };
  FakeCell& at(int row, int column) { return grid_[static_cast<size_t>(row * columns_ + column)]; }
  const FakeCell& at(int row, int column) const {
    return grid_[static_cast<size_t>(row * columns_ + column)];
  }

  int rows_;
  int columns_;
  std::vector<FakeCell> grid_;
  std::deque<Input> inputs_;
  std::deque<Input> typedAhead_;
  std::set<std::pair<int, int>> cellsSinceFlush_;
  std::set<std::pair<int, int>> cellsInLastFlush_;
  std::vector<std::vector<std::string>> screensAtRead_;
  int flushCount_ = 0;
  int stopCount_ = 0;
  int idleReads_ = 0;
  bool mouseReporting_ = false;
  bool resized_ = false;
};

}  // namespace voxmere
