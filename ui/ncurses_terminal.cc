#define NCURSES_WIDECHAR 1

#include "ui/ncurses_terminal.h"

#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>

// term.h defines short names (lines, columns, ...) as macros.
#undef lines
#undef columns

namespace voxmere {
namespace {

// What a crash puts back: the attributes, the cursor, the keys, the mouse
// and the screen from before.
std::string crashRestoreBytes() {
  std::string bytes = terminfoString("sgr0") + terminfoString("cnorm") + terminfoString("rmkx");
  if (hasTerminfoString("kmous")) bytes += "\033[?1006l\033[?1000l";
  return bytes + terminfoString("rmcup");
}

bool active = false;  // the crash, resize and stop records are per process

// Without a Unicode locale, the line-drawing characters that the terminal
// can show through its alternate character set.
const cchar_t* lineDrawingFallback(char32_t character) {
  switch (character) {
    case U'\u2500':
      return WACS_HLINE;
    case U'\u2502':
      return WACS_VLINE;
    case U'\u250C':
      return WACS_ULCORNER;
    case U'\u2510':
      return WACS_URCORNER;
    case U'\u2514':
      return WACS_LLCORNER;
    case U'\u2518':
      return WACS_LRCORNER;
    case U'\u2550':
      return WACS_D_HLINE;
    case U'\u2551':
      return WACS_D_VLINE;
    case U'\u2554':
      return WACS_D_ULCORNER;
    case U'\u2557':
      return WACS_D_URCORNER;
    case U'\u255A':
      return WACS_D_LLCORNER;
    case U'\u255D':
      return WACS_D_LRCORNER;
    default:
      return nullptr;
  }
}

// The modes and options every update relies on.
void setUpCurses() {
  // cbreak, not raw: the terminal still turns Ctrl-C into SIGINT.
  cbreak();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  nodelay(stdscr, TRUE);
  // Every update ends with the (hidden) cursor at the top-left cell, so that
  // cells sent past curses can put it back where curses expects it.
  leaveok(stdscr, FALSE);
  // Every change is drawn at once, even while keys are waiting.
  typeahead(-1);
  set_escdelay(25);
  mouseinterval(0);
  curs_set(0);
  if (has_colors()) {
    start_color();
    // Around the windows the terminal keeps its own colours.
    use_default_colors();
  }
}

bool representable(char32_t character) {
  char bytes[MB_LEN_MAX];
  std::mbstate_t state{};
  return std::wcrtomb(bytes, static_cast<wchar_t>(character), &state) != static_cast<size_t>(-1);
}

}  // namespace

std::unique_ptr<NcursesTerminal> NcursesTerminal::open(const char* ttyPath) {
  if (active) return nullptr;
  const char* termName = std::getenv("TERM");
  if (termName == nullptr || *termName == '\0') return nullptr;

  int fd = ::open(ttyPath, O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  termios foundModes;
  if (!::isatty(fd) || ::tcgetattr(fd, &foundModes) != 0) {
    ::close(fd);
    return nullptr;
  }
  int inputFd = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  std::FILE* output = ::fdopen(fd, "w");
  std::FILE* input = inputFd < 0 ? nullptr : ::fdopen(inputFd, "r");
  if (output == nullptr || input == nullptr) {
    if (output != nullptr)
      std::fclose(output);
    else
      ::close(fd);
    if (input != nullptr)
      std::fclose(input);
    else if (inputFd >= 0)
      ::close(inputFd);
    return nullptr;
  }

  // Curses writes wide characters in the encoding of the user's locale;
  // only the character type is taken over, numbers keep the C locale.
  std::setlocale(LC_CTYPE, "");
  auto stops = std::make_unique<SafePointStops>();
  // The size is the terminal's own, never LINES and COLUMNS from the
  // environment: a window sized from those could take gigabytes.
  use_env(FALSE);
  use_tioctl(TRUE);
  screen* curses = newterm(nullptr, output, input);
  if (curses != nullptr && !hasTerminfoString("cup")) {
    endwin();
    delscreen(curses);
    curses = nullptr;
  }
  if (curses == nullptr) {
    std::fclose(output);
    std::fclose(input);
    return nullptr;
  }
  setUpCurses();
  armCrashRestore(fd, foundModes, crashRestoreBytes());
  active = true;
  return std::unique_ptr<NcursesTerminal>(
      new NcursesTerminal(std::move(stops), curses, output, input));
}

NcursesTerminal::NcursesTerminal(std::unique_ptr<SafePointStops> stops, screen* curses,
                                 std::FILE* output, std::FILE* input)
    : stops_(std::move(stops)),
      curses_(curses),
      output_(output),
      input_(input),
      unicode_(std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0),
      alternateScreen_(hasTerminfoString("smcup") && hasTerminfoString("rmcup")),
      sizeChanges_(std::in_place),
      direct_(fileno(output), unicode_, has_colors(), COLORS) {
  if (!alternateScreen_) keepTheShellsLines();
}

// Without an alternate screen the screen holds the shell's lines, and
// curses would clear them all before it first draws. Told that the screen
// is blank, it clears nothing and writes only the cells drawn: the lines
// above the window stay.
void NcursesTerminal::keepTheShellsLines() {
  clearok(stdscr, FALSE);
  clearok(newscr, FALSE);
  clearok(curscr, FALSE);
  werase(curscr);
}

// Without an alternate screen: the rows from the first one drawn on to the
// bottom blanked, the cursor at the start of that row, where the shell
// goes on; the rows above keep the shell's lines.
void NcursesTerminal::giveTheShellItsRows() {
  if (drawnRows_.last < 0) return;
  direct_.blankRows(drawnRows_.first, rows() - 1, columns());
}

NcursesTerminal::~NcursesTerminal() { stop(); }

int NcursesTerminal::rows() const { return stopped_ ? 0 : getmaxy(stdscr); }
int NcursesTerminal::columns() const { return stopped_ ? 0 : getmaxx(stdscr); }

int NcursesTerminal::colourPair(Colours colours) {
  if (!has_colors()) return 0;
  const int foreground = terminalColour(colours.foreground, COLORS);
  const int background = terminalColour(colours.background, COLORS);
  auto key = std::make_pair(foreground, background);
  if (auto found = pairs_.find(key); found != pairs_.end()) return found->second;
  const int pair = static_cast<int>(pairs_.size()) + 1;
  if (pair >= COLOR_PAIRS || pair > SHRT_MAX) return 0;
  init_pair(static_cast<short>(pair), static_cast<short>(foreground),
            static_cast<short>(background));
  pairs_.emplace(key, pair);
  return pair;
}

int NcursesTerminal::attributesFor(Colours colours) {
  // With only 8 colours a bright foreground is the bold one.
  return (isBright(colours.foreground) && COLORS < 16) ? A_BOLD : A_NORMAL;
}

void NcursesTerminal::put(int row, int column, std::span<const Cell> cells) {
  // In the background: everything is drawn anew once back.
  if (stopped_ || background_ || row < 0 || row >= rows()) return;
  matchShownCellsToScreen();
  const int width = columns();
  for (size_t i = 0; i < cells.size(); ++i) {
    const int x = column + static_cast<int>(i);
    if (x < 0) continue;
    if (x >= width) break;
    Cell& shown = shownCell(row, x);
    drawnRows_.first = std::min(drawnRows_.first, row);
    drawnRows_.last = std::max(drawnRows_.last, row);
    if (shown == cells[i]) continue;
    shown = cells[i];
    addToCurses(row, x, cells[i]);
    cursesPending_ = true;
  }
}

void NcursesTerminal::addToCurses(int row, int column, const Cell& cell) {
  const int pair = colourPair(cell.colours);
  const attr_t attributes = static_cast<attr_t>(attributesFor(cell.colours));
  cchar_t shown;
  wchar_t text[2] = {static_cast<wchar_t>(cell.character), L'\0'};
  const cchar_t* fallback = nullptr;
  if (cell.character >= 0x80 && !unicode_ && !representable(cell.character)) {
    fallback = lineDrawingFallback(cell.character);
    if (fallback == nullptr) text[0] = L'?';
  }
  if (fallback != nullptr) {
    wchar_t fallbackText[CCHARW_MAX + 1];
    attr_t fallbackAttributes;
    short ignoredPair;
    getcchar(fallback, fallbackText, &fallbackAttributes, &ignoredPair, nullptr);
    setcchar(&shown, fallbackText, fallbackAttributes | attributes, static_cast<short>(pair),
             nullptr);
  } else {
    setcchar(&shown, text, attributes, static_cast<short>(pair), nullptr);
  }
  // The bottom-right cell is written although the cursor cannot advance.
  mvwadd_wch(stdscr, row, column, &shown);
}

void NcursesTerminal::matchShownCellsToScreen() {
  if (shownColumns_ != columns() || shown_.size() != static_cast<size_t>(rows() * columns())) {
    forgetShownCells();
  }
}

void NcursesTerminal::forgetShownCells() {
  // No cell ever holds this character, so every cell is drawn anew.
  constexpr Cell kUnknown{U'\U0010FFFF', {PcColour::kBlack, PcColour::kBlack}};
  shownColumns_ = columns();
  shown_.assign(static_cast<size_t>(rows() * columns()), kUnknown);
  // Cells sent at once are forgotten with the rest.
  direct_.forget(rows());
}

void NcursesTerminal::clear() {
  if (stopped_ || background_) return;
  // Curses must know what those cells show to blank them.
  showCursesTheCellsSentAtOnce();
  forgetShownCells();
  werase(stdscr);
  cursesPending_ = true;
}

void NcursesTerminal::flush() {
  stopIfAsked();
  if (stopped_ || dark()) return;
  sendCursesChanges();
}

void NcursesTerminal::sendCursesChanges() {
  direct_.putCursorAndAttributesBack();
  showCursesTheCellsSentAtOnce();
  wmove(stdscr, 0, 0);
  // Curses sends only the cells that differ from what the terminal shows.
  wnoutrefresh(stdscr);
  doupdate();
  cursesPending_ = false;
}

void NcursesTerminal::putAndFlush(int row, int column, std::span<const Cell> cells) {
  stopIfAsked();
  if (stopped_ || dark()) return;
  if (!cursesPending_ && direct_.usable()) {
    if (row < 0 || row >= rows()) return;  // nothing of it shows
    matchShownCellsToScreen();
    if (direct_.send(row, row == rows() - 1, column, cells, shownRow(row))) return;
  }
  put(row, column, cells);
  flush();
}

void NcursesTerminal::showCursesTheCellsSentAtOnce() {
  direct_.tellCurses([this](int row, int first, int last) {
    for (int x = first; x <= last; ++x) addToCurses(row, x, shownCell(row, x));
    // Curses' idea of what the terminal shows on this row is out of date:
    // the row counts as unknown and goes out whole at the next update.
    wredrawln(stdscr, row, 1);
  });
}

bool NcursesTerminal::stopIfAsked() {
  if (stopped_ || background_) return false;
  return stops_->stopIfAsked([this] { letGo(); },
                             [this] {
                               if (!backInTheForeground(fileno(output_))) {
                                 background_ = true;
                                 holdCrashRestore(true);
                                 return;
                               }
                               takeBack();
                             });
}

// While stopped the terminal is as it was found: its modes, the cursor,
// keypad and mouse off, the screen from before. Without an alternate screen
// curses is not told (endwin): taking the terminal back, it would clear the
// whole screen, the shell's lines above the window with it.
void NcursesTerminal::letGo() {
  direct_.putCursorAndAttributesBack();
  showCursesTheCellsSentAtOnce();
  if (alternateScreen_) {
    endwin();
    return;
  }
  mmask_t mouse = 0;
  mousemask(0, &mouse);
  mouseWhileAway_ = mouse;
  doupdate();  // what curses holds goes out, the mouse's end with it
  reset_shell_mode();
  direct_.sendTerminfo({"sgr0", "cnorm", "rmkx"});
  giveTheShellItsRows();
}

// After fg: the size may have changed meanwhile, unseen (the shell had the
// terminal), and the screen is the shell's; the next flush brings curses
// back and the windows draw everything anew.
void NcursesTerminal::takeBack() {
  if (!alternateScreen_) {
    reset_prog_mode();
    direct_.sendTerminfo({"civis", "smkx"});
    if (mouseWhileAway_ != 0) mousemask(static_cast<mmask_t>(mouseWhileAway_), nullptr);
  }
  sizeChanges_->ask();
  cursesPending_ = true;
}

bool NcursesTerminal::dark() {
  if (!background_) return false;
  // Once per row of the log at most: the clock, and now and then the
  // terminal's foreground group.
  const auto now = std::chrono::steady_clock::now();
  if (now < nextForegroundLook_) return true;
  nextForegroundLook_ = now + std::chrono::milliseconds(100);
  if (!inTheForeground(fileno(output_))) return true;
  background_ = false;
  holdCrashRestore(false);
  takeBack();
  return false;
}

bool NcursesTerminal::inTheBackground() { return !stopped_ && dark(); }

bool NcursesTerminal::takeResize() {
  stopIfAsked();
  if (stopped_ || dark() || !sizeChanges_->take()) return false;
  direct_.putCursorAndAttributesBack();
  winsize size{};
  if (::ioctl(fileno(output_), TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    resize_term(size.ws_row, size.ws_col);
  }
  werase(stdscr);
  if (alternateScreen_) {
    clearok(curscr, TRUE);
  } else {
    giveTheShellItsRows();
    keepTheShellsLines();
  }
  forgetShownCells();
  cursesPending_ = true;
  return true;
}

void NcursesTerminal::setMouseReporting(bool on) {
  // In the background the mouse stays off: a box waits no longer there.
  if (stopped_ || background_) return;
  direct_.putCursorAndAttributesBack();
  mousemask(on ? (BUTTON1_PRESSED | BUTTON1_RELEASED | BUTTON1_CLICKED) : 0, nullptr);
  cursesPending_ = true;  // curses may hold its bytes until the next update
}

Input NcursesTerminal::readInput(int timeoutMs) {
  if (stopped_) return {InputKind::kClosed};
  if (stopIfAsked() && !background_) return {};  // the caller draws everything anew first
  // In the background no key comes: the terminal is the shell's.
  if (background_) return {InputKind::kClosed};
  // wgetch would send waiting changes itself, past what sendCursesChanges
  // keeps in order.
  if (cursesPending_ || direct_.pastCurses()) sendCursesChanges();
  int key = wgetch(stdscr);  // what curses has read ahead comes first
  if (key == ERR) {
    pollfd ready{fileno(input_), POLLIN, 0};
    int count = ::poll(&ready, 1, timeoutMs);
    if (count <= 0) return {};  // timeout, or a signal for the caller to look at
    if (ready.revents & (POLLHUP | POLLERR | POLLNVAL)) return {InputKind::kClosed};
    errno = 0;
    key = wgetch(stdscr);
    // Readable but nothing read: the input has ended.
    if (key == ERR) return errno == EINTR ? Input{} : Input{InputKind::kClosed};
  }
  switch (key) {
    case '\r':
    case '\n':
    case KEY_ENTER:
      return {InputKind::kEnter};
    case 27:
      return {InputKind::kEscape};
    case KEY_MOUSE: {
      MEVENT event;
      if (getmouse(&event) == OK && (event.bstate & (BUTTON1_RELEASED | BUTTON1_CLICKED)) != 0) {
        return {InputKind::kMouseClick, event.y, event.x};
      }
      return {InputKind::kOtherKey};
    }
    default:
      return {InputKind::kOtherKey};
  }
}

void NcursesTerminal::discardTypeAhead() {
  if (!stopped_ && !background_) flushinp();
}

void NcursesTerminal::stop() {
  if (stopped_) return;
  // Continued in the background after a stop, the terminal is the shell's,
  // and as it was found since the stop.
  if (!background_) {
    direct_.putCursorAndAttributesBack();
    mousemask(0, nullptr);
    // Back to the modes, cursor, colours and screen the terminal had.
    endwin();
    // Without an alternate screen nothing of the window stays.
    if (!alternateScreen_) giveTheShellItsRows();
  }
  stopped_ = true;
  disarmCrashRestore();
  sizeChanges_.reset();
  delscreen(curses_);
  std::fclose(output_);
  std::fclose(input_);
  active = false;
  stops_.reset();
}

}  // namespace voxmere
