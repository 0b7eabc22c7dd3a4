#include "ui/paint.h"

#include <algorithm>
#include <vector>

#include "runtime/cp437.h"

namespace voxmere {
namespace {

struct FrameGlyphs {
  char32_t horizontal, vertical, topLeft, topRight, bottomLeft, bottomRight;
};

constexpr FrameGlyphs kSingleFrame{U'\u2500', U'\u2502', U'\u250C',
                                   U'\u2510', U'\u2514', U'\u2518'};
constexpr FrameGlyphs kDoubleFrame{U'\u2550', U'\u2551', U'\u2554',
                                   U'\u2557', U'\u255A', U'\u255D'};

void putRun(Terminal& terminal, int row, int column, int count, char32_t character,
            Colours colours) {
  if (count <= 0) return;
  std::vector<Cell> cells(static_cast<size_t>(count), Cell{character, colours});
  terminal.put(row, column, cells);
}

}  // namespace

char32_t displayedCharacter(unsigned char byte) {
  return byte == '\t' ? U' ' : cp437Character(byte);
}

void fillRect(Terminal& terminal, const Rect& rect, Colours colours) {
  for (int row = rect.top; row <= rect.bottom(); ++row) {
    putRun(terminal, row, rect.left, rect.width, U' ', colours);
  }
}

void drawFrame(Terminal& terminal, const Rect& rect, FrameLine line, Colours colours) {
  if (rect.width < 2 || rect.height < 2) return;
  const FrameGlyphs& g = line == FrameLine::kDouble ? kDoubleFrame : kSingleFrame;
  const Cell topLeft{g.topLeft, colours};
  const Cell topRight{g.topRight, colours};
  const Cell bottomLeft{g.bottomLeft, colours};
  const Cell bottomRight{g.bottomRight, colours};
  terminal.put(rect.top, rect.left, {&topLeft, 1});
  putRun(terminal, rect.top, rect.left + 1, rect.width - 2, g.horizontal, colours);
  terminal.put(rect.top, rect.right(), {&topRight, 1});
  const Cell side{g.vertical, colours};
  for (int row = rect.top + 1; row < rect.bottom(); ++row) {
    terminal.put(row, rect.left, {&side, 1});
    terminal.put(row, rect.right(), {&side, 1});
  }
  terminal.put(rect.bottom(), rect.left, {&bottomLeft, 1});
  putRun(terminal, rect.bottom(), rect.left + 1, rect.width - 2, g.horizontal, colours);
  terminal.put(rect.bottom(), rect.right(), {&bottomRight, 1});
}

void drawTitle(Terminal& terminal, const Rect& rect, std::string_view title, Colours colours) {
  TitlePlacement placement = titlePlacement(rect, static_cast<int>(title.size()));
  std::vector<Cell> cells;
  for (int i = 0; i < placement.length; ++i) {
    cells.push_back({displayedCharacter(static_cast<unsigned char>(title[i])), colours});
  }
  terminal.put(rect.top, placement.column, cells);
}

void drawDisplayLine(Terminal& terminal, const Rect& rect, const DisplayLine& line,
                     Colours colours) {
  std::vector<Cell> cells(static_cast<size_t>(std::max(rect.width, 0)), Cell{U' ', colours});
  const size_t shown = std::min(line.size(), cells.size());
  for (size_t i = 0; i < shown; ++i) {
    cells[i].character = displayedCharacter(line[i].byte);
    if (line[i].highlighted) cells[i].colours.foreground = kHighlightColour;
  }
  terminal.put(rect.top, rect.left, cells);
}

}  // namespace voxmere
