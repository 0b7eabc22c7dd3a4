#include "ui/fake_terminal.h"

#include <gtest/gtest.h>

#include "runtime/cp437.h"

namespace voxmere {
namespace {

// A box that never gets its dismissal would wait for ever.
constexpr int kIdleReadLimit = 1000;

}  // namespace

FakeScreen::FakeScreen(int rows, int columns)
    : rows_(rows), columns_(columns), cells_(static_cast<size_t>(rows * columns)) {}

void FakeScreen::set(int row, int column, const Cell& cell) {
  cells_[static_cast<size_t>(row * columns_ + column)] = {cell.character, cell.colours};
}

void FakeScreen::blank(int row, int column) {
  cells_[static_cast<size_t>(row * columns_ + column)] = {};
}

std::string FakeScreen::text(int row, int column, int width) const {
  std::string result;
  if (row < 0 || row >= rows_) return result;
  for (int x = std::max(column, 0); x < column + width && x < columns_; ++x) {
    result += utf8Of(at(row, x).character);
  }
  return result;
}

std::vector<std::string> FakeScreen::lines() const {
  std::vector<std::string> all;
  for (int row = 0; row < rows_; ++row) all.push_back(rowText(row));
  return all;
}

std::optional<Colours> FakeScreen::coloursAt(int row, int column) const {
  return at(row, column).colours;
}

bool FakeScreen::isBlank() const {
  for (const FakeCell& cell : cells_) {
    if (cell.character != U' ' || cell.colours) return false;
  }
  return true;
}

void FakeTerminal::put(int row, int column, std::span<const Cell> cells) {
  if (stopCount_ > 0) ADD_FAILURE() << "drawing on a stopped terminal";
  for (size_t i = 0; i < cells.size(); ++i) {
    const int x = column + static_cast<int>(i);
    if (row < 0 || row >= rows() || x < 0 || x >= columns()) continue;
    screen_.set(row, x, cells[i]);
    cellsSinceFlush_.insert({row, x});
  }
}

void FakeTerminal::clear() {
  for (int row = 0; row < rows(); ++row) {
    for (int column = 0; column < columns(); ++column) {
      screen_.blank(row, column);
      cellsSinceFlush_.insert({row, column});
    }
  }
}

void FakeTerminal::flush() {
  ++flushCount_;
  cellsInLastFlush_ = std::exchange(cellsSinceFlush_, {});
}

void FakeTerminal::putAndFlush(int row, int column, std::span<const Cell> cells) {
  putsAndFlushes_.push_back({row, column});
  put(row, column, cells);
  flush();
}

Input FakeTerminal::readInput(int) {
  screensAtRead_.push_back(screen_);
  if (!typedAhead_.empty()) {
    Input input = typedAhead_.front();
    typedAhead_.pop_front();
    return input;
  }
  if (inputs_.empty()) {
    if (++idleReads_ > kIdleReadLimit) {
      ADD_FAILURE() << "waited for input that never comes";
      return {InputKind::kClosed};
    }
    return {};
  }
  Input input = inputs_.front();
  inputs_.pop_front();
  return input;
}

void FakeTerminal::resize(int rows, int columns) {
  screen_ = FakeScreen(rows, columns);
  resized_ = true;
}

}  // namespace voxmere
