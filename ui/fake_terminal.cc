#include "ui/fake_terminal.h"

#include <gtest/gtest.h>

namespace voxmere {
namespace {

void appendUtf8(std::string& text, char32_t c) {
  if (c < 0x80) {
    text += static_cast<char>(c);
  } else if (c < 0x800) {
    text += static_cast<char>(0xC0 | (c >> 6));
    text += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    text += static_cast<char>(0xE0 | (c >> 12));
    text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    text += static_cast<char>(0xF0 | (c >> 18));
    text += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// A box that never gets its dismissal would wait for ever.
constexpr int kIdleReadLimit = 1000;

}  // namespace

FakeTerminal::FakeTerminal(int rows, int columns)
    : rows_(rows), columns_(columns), grid_(static_cast<size_t>(rows * columns)) {}

void FakeTerminal::put(int row, int column, std::span<const Cell> cells) {
  if (stopCount_ > 0) ADD_FAILURE() << "drawing on a stopped terminal";
  for (size_t i = 0; i < cells.size(); ++i) {
    const int x = column + static_cast<int>(i);
    if (row < 0 || row >= rows_ || x < 0 || x >= columns_) continue;
    at(row, x) = {cells[i].character, cells[i].colours};
    cellsSinceFlush_.insert({row, x});
  }
}

void FakeTerminal::clear() {
  for (int row = 0; row < rows_; ++row) {
    for (int column = 0; column < columns_; ++column) {
      at(row, column) = {};
      cellsSinceFlush_.insert({row, column});
    }
  }
}

void FakeTerminal::flush() {
  ++flushCount_;
  cellsInLastFlush_ = std::move(cellsSinceFlush_);
  cellsSinceFlush_.clear();
}

bool FakeTerminal::takeResize() { return std::exchange(resized_, false); }

Input FakeTerminal::readInput(int) {
  screensAtRead_.push_back(screenText());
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

void FakeTerminal::discardTypeAhead() { typedAhead_.clear(); }

void FakeTerminal::resize(int rows, int columns) {
  rows_ = rows;
  columns_ = columns;
  grid_.assign(static_cast<size_t>(rows * columns), {});
  resized_ = true;
}

std::string FakeTerminal::text(int row, int column, int width) const {
  std::string result;
  for (int x = column; x < column + width && x < columns_; ++x)
    appendUtf8(result, at(row, x).character);
  return result;
}

std::string FakeTerminal::rowText(int row) const { return text(row, 0, columns_); }

std::optional<Colours> FakeTerminal::coloursAt(int row, int column) const {
  return at(row, column).colours;
}

std::vector<std::string> FakeTerminal::screenText() const {
  std::vector<std::string> screen;
  for (int row = 0; row < rows_; ++row) screen.push_back(rowText(row));
  return screen;
}

}  // namespace voxmere
