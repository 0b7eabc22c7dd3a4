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

// What the terminal shows: characters and colours, cell by cell.
class FakeScreen {
 public:
  FakeScreen(int rows, int columns);

  int rows() const { return rows_; }
  int columns() const { return columns_; }
  void set(int row, int column, const Cell& cell);
  void blank(int row, int column);
  // Cells as UTF-8, `width` of them from (row, column).
  std::string text(int row, int column, int width) const;
  std::string rowText(int row) const { return text(row, 0, columns_); }
  std::vector<std::string> lines() const;
  // The colours of a cell; nullopt for the terminal's own.
  std::optional<Colours> coloursAt(int row, int column) const;
  bool isBlank() const;

 private:
  struct FakeCell {
    char32_t character = U' ';
    std::optional<Colours> colours;
  };
  const FakeCell& at(int row, int column) const {
    return cells_[static_cast<size_t>(row * columns_ + column)];
  }

  int rows_;
  int columns_;
  std::vector<FakeCell> cells_;
};

class FakeTerminal : public Terminal {
 public:
  explicit FakeTerminal(int rows = 25, int columns = 80) : screen_(rows, columns) {}

  int rows() const override { return screen_.rows(); }
  int columns() const override { return screen_.columns(); }
  void put(int row, int column, std::span<const Cell> cells) override;
  void clear() override;
  void flush() override;
  void putAndFlush(int row, int column, std::span<const Cell> cells) override;
  bool takeResize() override { return std::exchange(resized_, false); }
  bool inTheBackground() override { return false; }
  void setMouseReporting(bool on) override { mouseReporting_ = on; }
  Input readInput(int timeoutMs) override;
  void discardTypeAhead() override { typedAhead_.clear(); }
  void stop() override { ++stopCount_; }

  // --- what a test sets up
  // Read one by one; an empty queue reads as a timeout.
  void type(Input input) { inputs_.push_back(input); }
  // Typed before anything was shown: dropped by discardTypeAhead.
  void typeAhead(Input input) { typedAhead_.push_back(input); }
  // The terminal changes its size; the screen goes blank.
  void resize(int rows, int columns);

  // --- what a test looks at
  const FakeScreen& screen() const { return screen_; }
  std::string text(int row, int column, int width) const {
    return screen_.text(row, column, width);
  }
  std::optional<Colours> coloursAt(int row, int column) const {
    return screen_.coloursAt(row, column);
  }
  // The screen as it was each time input was read.
  const std::vector<FakeScreen>& screensAtRead() const { return screensAtRead_; }
  // The cells put between the last two flushes.
  const std::set<std::pair<int, int>>& cellsInLastFlush() const { return cellsInLastFlush_; }
  int flushCount() const { return flushCount_; }
  // Where each putAndFlush put its cells (row, first column), in order; its
  // flush is counted as any other.
  const std::vector<std::pair<int, int>>& putsAndFlushes() const { return putsAndFlushes_; }
  int stopCount() const { return stopCount_; }
  bool mouseReporting() const { return mouseReporting_; }
  bool unflushedChanges() const { return !cellsSinceFlush_.empty(); }

 private:
  FakeScreen screen_;
  std::deque<Input> inputs_;
  std::deque<Input> typedAhead_;
  std::set<std::pair<int, int>> cellsSinceFlush_;
  std::set<std::pair<int, int>> cellsInLastFlush_;
  std::vector<FakeScreen> screensAtRead_;
  std::vector<std::pair<int, int>> putsAndFlushes_;
  int flushCount_ = 0;
  int stopCount_ = 0;
  int idleReads_ = 0;
  bool mouseReporting_ = false;
  bool resized_ = false;
};

}  // namespace voxmere
