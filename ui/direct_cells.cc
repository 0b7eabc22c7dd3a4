#define NCURSES_WIDECHAR 1

#include "ui/direct_cells.h"

#include <curses.h>
#include <term.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <cwchar>

#include "runtime/write_fully.h"

// term.h defines short names (lines, columns, ...) as macros.
#undef lines
#undef columns

namespace voxmere {
namespace {

constexpr short kCursesColour[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                    COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// Unchanged cells between two changed ones are sent again rather than
// moving the cursor past them when there are at most this many: a cursor
// move takes some 8 bytes.
constexpr int kShortGap = 4;

bool present(const char* capability) {
  return capability != nullptr && capability != reinterpret_cast<const char*>(-1);
}

std::string withoutPadding(const char* value) {
  std::string bytes;
  if (!present(value)) return bytes;
  for (const char* p = value; *p != '\0'; ++p) {
    if (p[0] == '$' && p[1] == '<') {
      const char* end = std::strchr(p, '>');
      if (end != nullptr) {
        p = end;
        continue;
      }
    }
    bytes += *p;
  }
  return bytes;
}

// The box-drawing block, which curses shows through the terminal's
// alternate character set where the locale lacks it.
bool isLineDrawing(char32_t character) { return character >= 0x2500 && character <= 0x257F; }

}  // namespace

bool hasTerminfoString(const char* name) { return present(tigetstr(name)); }

std::string terminfoString(const char* name) { return withoutPadding(tigetstr(name)); }

int terminalColour(PcColour colour, int colourCount) {
  const int pc = static_cast<int>(colour);
  return kCursesColour[pc & 7] + (colourCount >= 16 && pc >= 8 ? 8 : 0);
}

DirectCells::DirectCells(int fd, bool unicode, bool hasColours, int colourCount)
    : fd_(fd), unicode_(unicode) {
  const char* setForeground = tigetstr("setaf");
  const char* setBackground = tigetstr("setab");
  cursorAddress_ = tigetstr("cup");
  std::string off = terminfoString("sgr0");
  if (!hasColours || !present(setForeground) || !present(setBackground) || off.empty()) return;
  bytes_.backToCurses = terminfoString("op") + off;
  bytes_.bold = terminfoString("bold");
  bytes_.brightIsBold = colourCount < 16;
  bytes_.moveNeedsPlain = tigetflag("msgr") <= 0;
  for (int pc = 0; pc < 16; ++pc) {
    const int colour = terminalColour(static_cast<PcColour>(pc), colourCount);
    bytes_.foreground[static_cast<size_t>(pc)] = withoutPadding(tiparm(setForeground, colour));
    bytes_.background[static_cast<size_t>(pc)] = withoutPadding(tiparm(setBackground, colour));
  }
  bytes_.attributesOff = std::move(off);
}

// The cells that changed, in one write of their own. Curses learns of them
// before it next writes (tellCurses).
bool DirectCells::send(int row, bool bottomRow, int column, std::span<const Cell> cells,
                       std::span<Cell> shownRow) {
  if (!usable()) return false;
  const int width = static_cast<int>(shownRow.size());
  const int begin = std::max(column, 0);
  const int end = std::min(column + static_cast<int>(cells.size()), width);
  auto cellAt = [&](int x) -> const Cell& { return cells[static_cast<size_t>(x - column)]; };
  auto shownAt = [&](int x) -> Cell& { return shownRow[static_cast<size_t>(x)]; };
  outgoing_.clear();
  std::optional<Colours> colours = colours_;
  int cursor = -1;  // the column the terminal's cursor stands at; -1: elsewhere
  int firstChanged = -1;
  int lastChanged = -1;
  for (int x = begin; x < end; ++x) {
    if (shownAt(x) == cellAt(x)) continue;
    if (bottomRow && x == width - 1) return false;
    if (cursor >= 0 && x > cursor && x - cursor <= kShortGap) {
      for (int gap = cursor; gap < x; ++gap) {
        if (!appendCell(colours, cellAt(gap))) return false;
      }
    } else if (cursor != x) {
      if (bytes_.moveNeedsPlain && colours) {
        outgoing_ += bytes_.attributesOff;
        colours.reset();
      }
      outgoing_ += cursorMove(row, x);
    }
    if (!appendCell(colours, cellAt(x))) return false;
    cursor = x + 1;
    if (firstChanged < 0) firstChanged = x;
    lastChanged = x;
  }
  if (firstChanged < 0) return true;  // every cell keeps its look

  for (int x = firstChanged; x <= lastChanged; ++x) shownAt(x) = cellAt(x);
  if (static_cast<size_t>(row) >= spans_.size()) spans_.resize(static_cast<size_t>(row) + 1);
  Span& span = spans_[static_cast<size_t>(row)];
  span.first = std::min(span.first, firstChanged);
  span.last = std::max(span.last, lastChanged);
  cursesBehind_ = true;
  colours_ = colours;
  terminalAhead_ = true;
  write(outgoing_);
  return true;
}

bool DirectCells::appendCell(std::optional<Colours>& current, const Cell& cell) {
  return appendColours(current, cell.colours) && appendCharacter(cell.character);
}

// From the colours `current` (nullopt: plain) to `wanted`, with as few
// sequences as the terminal allows.
bool DirectCells::appendColours(std::optional<Colours>& current, Colours wanted) {
  if (current == wanted) return true;
  const bool bold = bytes_.brightIsBold && isBright(wanted.foreground);
  const bool wasBold = current && bytes_.brightIsBold && isBright(current->foreground);
  if (bold && bytes_.bold.empty()) return false;
  const auto& foreground = bytes_.foreground[static_cast<size_t>(wanted.foreground)];
  const auto& background = bytes_.background[static_cast<size_t>(wanted.background)];
  if (!current || (wasBold && !bold)) {
    // Only sgr0 ends bold, and it may take the colours with it.
    if (current) outgoing_ += bytes_.attributesOff;
    if (bold) outgoing_ += bytes_.bold;
    outgoing_ += foreground;
    outgoing_ += background;
  } else {
    if (bold && !wasBold) outgoing_ += bytes_.bold;
    if (current->foreground != wanted.foreground) outgoing_ += foreground;
    if (current->background != wanted.background) outgoing_ += background;
  }
  current = wanted;
  return true;
}

bool DirectCells::appendCharacter(char32_t character) {
  if (character >= 0x20 && character < 0x7F) {
    outgoing_ += static_cast<char>(character);
    return true;
  }
  if (character < 0x80) return false;  // a control character: curses shows it as it does
  const auto wide = static_cast<wchar_t>(character);
  char bytes[MB_LEN_MAX];
  std::mbstate_t state{};
  const size_t length = std::wcrtomb(bytes, wide, &state);
  if (length == static_cast<size_t>(-1)) {
    // Outside the locale's character set: a line-drawing character goes
    // through curses' alternate character set, any other shows as '?'.
    if (unicode_ || isLineDrawing(character)) return false;
    outgoing_ += '?';
    return true;
  }
  if (::wcwidth(wide) != 1) return false;
  outgoing_.append(bytes, length);
  return true;
}

const std::string& DirectCells::cursorMove(int row, int column) {
  auto [move, added] = cursorMoves_.try_emplace(row * 0x10000 + column);
  if (added) move->second = withoutPadding(tiparm(cursorAddress_, row, column));
  return move->second;
}

void DirectCells::write(const std::string& bytes) {
  // On a terminal that has gone away the bytes are lost, as curses' are.
  writeFully(fd_, bytes);
}

void DirectCells::putCursorAndAttributesBack() {
  if (!terminalAhead_) return;
  terminalAhead_ = false;
  colours_.reset();
  write(bytes_.backToCurses + cursorMove(0, 0));
}

void DirectCells::tellCurses(const std::function<void(int row, int first, int last)>& tell) {
  if (!cursesBehind_) return;
  cursesBehind_ = false;
  for (size_t row = 0; row < spans_.size(); ++row) {
    Span& span = spans_[row];
    if (span.last < 0) continue;
    tell(static_cast<int>(row), span.first, span.last);
    span = {};
  }
}

void DirectCells::forget(int rows) {
  spans_.assign(static_cast<size_t>(rows), Span{});
  cursesBehind_ = false;
  cursorMoves_.clear();
}

void DirectCells::sendTerminfo(std::initializer_list<const char*> capabilities) {
  std::string bytes;
  for (const char* name : capabilities) bytes += terminfoString(name);
  write(bytes);
}

void DirectCells::blankRows(int first, int last, int columns) {
  if (first < 0 || first > last) return;
  // Plain attributes first: the rows take the terminal's own background, as
  // around the window.
  putCursorAndAttributesBack();
  const std::string toLineEnd = terminfoString("el");
  std::string bytes;
  for (int row = first; row <= last; ++row) {
    bytes += cursorMove(row, 0);
    bytes += toLineEnd.empty() ? std::string(static_cast<size_t>(columns - 1), ' ') : toLineEnd;
  }
  bytes += cursorMove(first, 0);
  write(bytes);
  terminalAhead_ = true;  // the cursor is not where curses left it
}

}  // namespace voxmere
