#define NCURSES_WIDECHAR 1

#include "ui/ncurses_terminal.h"

#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "runtime/write_fully.h"

// term.h defines short names (lines, columns, ...) as macros.
#undef lines
#undef columns

namespace voxmere {
namespace {

// What a crash signal puts back before the program dies: kept in plain
// memory so that the handler only calls async-signal-safe functions.
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};
constexpr size_t kCrashSignalCount = sizeof kCrashSignals / sizeof kCrashSignals[0];

struct CrashRestore {
  volatile std::sig_atomic_t armed = 0;
  int fd = -1;
  termios foundModes{};
  char bytes[512]{};
  size_t size = 0;
  struct sigaction previous[kCrashSignalCount] {};
};
CrashRestore crashRestore;

void restoreAfterCrash(int signalNumber, siginfo_t* info, void*) {
  if (crashRestore.armed) {
    crashRestore.armed = 0;
    ssize_t ignored = ::write(crashRestore.fd, crashRestore.bytes, crashRestore.size);
    (void)ignored;
    ::tcsetattr(crashRestore.fd, TCSANOW, &crashRestore.foundModes);
  }
  for (size_t i = 0; i < kCrashSignalCount; ++i) {
    if (kCrashSignals[i] == signalNumber)
      sigaction(signalNumber, &crashRestore.previous[i], nullptr);
  }
  // A fault comes back when the instruction runs again, now to the previous
  // action, with the fault's own details. A signal that was sent must be sent
  // again, and so must one whose instruction does not run again: a trap
  // (int3) or a system call refused (seccomp) goes on after it.
  const bool faultRecurs = signalNumber == SIGSEGV || signalNumber == SIGBUS ||
                           signalNumber == SIGFPE || signalNumber == SIGILL;
  if (info == nullptr || info->si_code <= 0 || !faultRecurs) ::raise(signalNumber);
}

bool present(const char* capability) {
  return capability != nullptr && capability != reinterpret_cast<const char*>(-1);
}

// A terminfo string without its padding ("$<5>"), which only tputs
// understands; empty when absent.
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

std::string capability(const char* name) { return withoutPadding(tigetstr(name)); }

void addBytes(const std::string& text) {
  for (char c : text) {
    if (crashRestore.size < sizeof crashRestore.bytes) crashRestore.bytes[crashRestore.size++] = c;
  }
}

void addCapability(const char* name) { addBytes(capability(name)); }

void armCrashRestore(int fd, const termios& foundModes) {
  crashRestore.fd = fd;
  crashRestore.foundModes = foundModes;
  crashRestore.size = 0;
  addCapability("sgr0");
  addCapability("cnorm");
  addCapability("rmkx");
  if (present(tigetstr("kmous"))) addBytes("\033[?1006l\033[?1000l");
  addCapability("rmcup");
  struct sigaction action {};
  action.sa_sigaction = restoreAfterCrash;
  action.sa_flags = SA_SIGINFO;
  sigemptyset(&action.sa_mask);
  for (size_t i = 0; i < kCrashSignalCount; ++i) {
    sigaction(kCrashSignals[i], &action, &crashRestore.previous[i]);
  }
  crashRestore.armed = 1;
}

void disarmCrashRestore() {
  if (!crashRestore.armed) return;
  crashRestore.armed = 0;
  for (size_t i = 0; i < kCrashSignalCount; ++i) {
    sigaction(kCrashSignals[i], &crashRestore.previous[i], nullptr);
  }
}

// SIGWINCH only records that the size changed; the window redraws at its
// next change or while a message box waits.
volatile std::sig_atomic_t resizePending = 0;
struct sigaction previousResizeAction {};
void recordResize(int) { resizePending = 1; }

// SIGTSTP (Ctrl-Z) only records that it came, and the terminal stops the
// process at its next safe point (stopIfAsked). Taken over only from the
// default action: an ignored SIGTSTP stays ignored.
volatile std::sig_atomic_t stopAsked = 0;
bool catchingStops = false;
struct sigaction previousStopAction {};
void recordStop(int) { stopAsked = 1; }

// Curses takes SIGTSTP over only when it finds the default action at
// newterm, and then sets it twice around every update: so this comes first.
void catchStops() {
  struct sigaction found {};
  if (sigaction(SIGTSTP, nullptr, &found) != 0) return;
  if ((found.sa_flags & SA_SIGINFO) != 0 || found.sa_handler != SIG_DFL) return;
  struct sigaction record {};
  record.sa_handler = recordStop;
  sigemptyset(&record.sa_mask);
  record.sa_flags = SA_RESTART;
  stopAsked = 0;
  sigaction(SIGTSTP, &record, &previousStopAction);
  catchingStops = true;
}

// Back to the action found. A Ctrl-Z that came since the last safe point
// stops the process now, with the terminal already restored.
void releaseStops() {
  if (!catchingStops) return;
  catchingStops = false;
  sigaction(SIGTSTP, &previousStopAction, nullptr);
  if (stopAsked) {
    stopAsked = 0;
    ::raise(SIGTSTP);
  }
}

// Stops the process as the default action would, until fg. The signal is
// dropped when no shell could continue the process (an orphaned process
// group), and then this returns at once.
void stopWithDefaultAction() {
  struct sigaction defaultAction {};
  defaultAction.sa_handler = SIG_DFL;
  sigemptyset(&defaultAction.sa_mask);
  struct sigaction ours {};
  sigaction(SIGTSTP, &defaultAction, &ours);
  ::raise(SIGTSTP);
  sigaction(SIGTSTP, &ours, nullptr);
}

bool active = false;  // the crash, resize and stop records are per process

constexpr short kCursesColour[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                    COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

bool hasCursorAddressing() { return present(tigetstr("cup")); }

// The curses colour number of a PC colour; with only 8 colours the bright
// ones share the number of their dark half.
int terminalColour(PcColour colour) {
  const int pc = static_cast<int>(colour);
  return kCursesColour[pc & 7] + (COLORS >= 16 && pc >= 8 ? 8 : 0);
}

bool isBright(PcColour colour) { return static_cast<int>(colour) >= 8; }

// Unchanged cells between two changed ones are sent again rather than
// moving the cursor past them when there are at most this many: a cursor
// move takes some 8 bytes.
constexpr int kShortGap = 4;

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
  catchStops();
  screen* curses = newterm(nullptr, output, input);
  if (curses != nullptr && !hasCursorAddressing()) {
    endwin();
    delscreen(curses);
    curses = nullptr;
  }
  if (curses == nullptr) {
    releaseStops();
    std::fclose(output);
    std::fclose(input);
    return nullptr;
  }
  armCrashRestore(fd, foundModes);
  struct sigaction onResize {};
  onResize.sa_handler = recordResize;
  sigemptyset(&onResize.sa_mask);
  onResize.sa_flags = SA_RESTART;
  sigaction(SIGWINCH, &onResize, &previousResizeAction);
  resizePending = 0;
  active = true;
  return std::unique_ptr<NcursesTerminal>(new NcursesTerminal(curses, output, input));
}

NcursesTerminal::NcursesTerminal(screen* curses, std::FILE* output, std::FILE* input)
    : curses_(curses),
      output_(output),
      input_(input),
      unicode_(std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0),
      alternateScreen_(present(tigetstr("smcup")) && present(tigetstr("rmcup"))) {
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
  makeDirectBytes();
}

void NcursesTerminal::makeDirectBytes() {
  const char* setForeground = tigetstr("setaf");
  const char* setBackground = tigetstr("setab");
  cursorAddress_ = tigetstr("cup");
  std::string off = capability("sgr0");
  if (!has_colors() || !present(setForeground) || !present(setBackground) || off.empty()) return;
  direct_.backToCurses = capability("op") + off;
  direct_.bold = capability("bold");
  direct_.brightIsBold = COLORS < 16;
  direct_.moveNeedsPlain = tigetflag("msgr") <= 0;
  for (int pc = 0; pc < 16; ++pc) {
    const int colour = terminalColour(static_cast<PcColour>(pc));
    direct_.foreground[static_cast<size_t>(pc)] = withoutPadding(tiparm(setForeground, colour));
    direct_.background[static_cast<size_t>(pc)] = withoutPadding(tiparm(setBackground, colour));
  }
  direct_.attributesOff = std::move(off);
}

NcursesTerminal::~NcursesTerminal() { stop(); }

int NcursesTerminal::rows() const { return stopped_ ? 0 : getmaxy(stdscr); }
int NcursesTerminal::columns() const { return stopped_ ? 0 : getmaxx(stdscr); }

int NcursesTerminal::colourPair(Colours colours) {
  if (!has_colors()) return 0;
  const int foreground = terminalColour(colours.foreground);
  const int background = terminalColour(colours.background);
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
  if (stopped_ || row < 0 || row >= rows()) return;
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
  // Cells sent at once are forgotten with the rest; so are the cursor moves
  // made for the old size.
  directSpans_.assign(static_cast<size_t>(rows()), Span{});
  cursesBehind_ = false;
  cursorMoves_.clear();
}

void NcursesTerminal::clear() {
  if (stopped_) return;
  // Curses must know what those cells show to blank them.
  showCursesTheCellsSentAtOnce();
  forgetShownCells();
  werase(stdscr);
  cursesPending_ = true;
}

void NcursesTerminal::flush() {
  stopIfAsked();
  if (stopped_) return;
  sendCursesChanges();
}

void NcursesTerminal::sendCursesChanges() {
  putCursorAndAttributesBack();
  showCursesTheCellsSentAtOnce();
  wmove(stdscr, 0, 0);
  // Curses sends only the cells that differ from what the terminal shows.
  wnoutrefresh(stdscr);
  doupdate();
  cursesPending_ = false;
}

void NcursesTerminal::putAndFlush(int row, int column, std::span<const Cell> cells) {
  stopIfAsked();
  if (stopped_) return;
  if (!cursesPending_ && sendAtOnce(row, column, cells)) return;
  put(row, column, cells);
  flush();
}

// The cells that changed, in one write of their own: cursor moves and
// colours made once from terminfo, then the characters in the locale's
// encoding. Curses learns of them before it next writes. False, with nothing
// sent or recorded, when a cell needs curses (the alternate character set,
// a character not one cell wide, the bottom-right cell) or the terminal
// lacks what this takes.
bool NcursesTerminal::sendAtOnce(int row, int column, std::span<const Cell> cells) {
  if (direct_.attributesOff.empty()) return false;
  if (row < 0 || row >= rows()) return true;  // nothing of it shows
  matchShownCellsToScreen();
  const int width = columns();
  const int begin = std::max(column, 0);
  const int end = std::min(column + static_cast<int>(cells.size()), width);
  auto cellAt = [&](int x) -> const Cell& { return cells[static_cast<size_t>(x - column)]; };
  outgoing_.clear();
  std::optional<Colours> colours = directColours_;
  int cursor = -1;  // the column the terminal's cursor stands at; -1: elsewhere
  int firstChanged = -1;
  int lastChanged = -1;
  for (int x = begin; x < end; ++x) {
    if (shownCell(row, x) == cellAt(x)) continue;
    if (row == rows() - 1 && x == width - 1) return false;
    if (cursor >= 0 && x > cursor && x - cursor <= kShortGap) {
      for (int gap = cursor; gap < x; ++gap) {
        if (!appendCell(colours, cellAt(gap))) return false;
      }
    } else if (cursor != x) {
      if (direct_.moveNeedsPlain && colours) {
        outgoing_ += direct_.attributesOff;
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

  for (int x = firstChanged; x <= lastChanged; ++x) shownCell(row, x) = cellAt(x);
  Span& span = directSpans_[static_cast<size_t>(row)];
  span.first = std::min(span.first, firstChanged);
  span.last = std::max(span.last, lastChanged);
  cursesBehind_ = true;
  directColours_ = colours;
  terminalAhead_ = true;
  writeToTerminal(outgoing_);
  return true;
}

bool NcursesTerminal::appendCell(std::optional<Colours>& current, const Cell& cell) {
  return appendColours(current, cell.colours) && appendCharacter(cell.character);
}

// From the colours `current` (nullopt: plain) to `wanted`, with as few
// sequences as the terminal allows.
bool NcursesTerminal::appendColours(std::optional<Colours>& current, Colours wanted) {
  if (current == wanted) return true;
  const bool bold = direct_.brightIsBold && isBright(wanted.foreground);
  const bool wasBold = current && direct_.brightIsBold && isBright(current->foreground);
  if (bold && direct_.bold.empty()) return false;
  const auto& foreground = direct_.foreground[static_cast<size_t>(wanted.foreground)];
  const auto& background = direct_.background[static_cast<size_t>(wanted.background)];
  if (!current || (wasBold && !bold)) {
    // Only sgr0 ends bold, and it may take the colours with it.
    if (current) outgoing_ += direct_.attributesOff;
    if (bold) outgoing_ += direct_.bold;
    outgoing_ += foreground;
    outgoing_ += background;
  } else {
    if (bold && !wasBold) outgoing_ += direct_.bold;
    if (current->foreground != wanted.foreground) outgoing_ += foreground;
    if (current->background != wanted.background) outgoing_ += background;
  }
  current = wanted;
  return true;
}

bool NcursesTerminal::appendCharacter(char32_t character) {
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
    if (unicode_ || lineDrawingFallback(character) != nullptr) return false;
    outgoing_ += '?';
    return true;
  }
  if (::wcwidth(wide) != 1) return false;
  outgoing_.append(bytes, length);
  return true;
}

const std::string& NcursesTerminal::cursorMove(int row, int column) {
  auto [move, added] = cursorMoves_.try_emplace(row * 0x10000 + column);
  if (added) move->second = withoutPadding(tiparm(cursorAddress_, row, column));
  return move->second;
}

void NcursesTerminal::writeToTerminal(const std::string& bytes) {
  // On a terminal that has gone away the bytes are lost, as curses' are.
  writeFully(fileno(output_), bytes);
}

void NcursesTerminal::clearDrawnRows(int lastRow) {
  const int last = std::min(drawnRows_.last, lastRow);
  if (drawnRows_.first > last) return;
  // After endwin the attributes are plain: the rows take the terminal's own
  // background, as around the window.
  const std::string toLineEnd = capability("el");
  std::string bytes;
  for (int row = drawnRows_.first; row <= last; ++row) {
    bytes += cursorMove(row, 0);
    bytes +=
        toLineEnd.empty() ? std::string(static_cast<size_t>(shownColumns_ - 1), ' ') : toLineEnd;
  }
  bytes += cursorMove(drawnRows_.first, 0);
  writeToTerminal(bytes);
}

void NcursesTerminal::putCursorAndAttributesBack() {
  if (!terminalAhead_) return;
  terminalAhead_ = false;
  directColours_.reset();
  writeToTerminal(direct_.backToCurses + cursorMove(0, 0));
}

void NcursesTerminal::showCursesTheCellsSentAtOnce() {
  if (!cursesBehind_) return;
  cursesBehind_ = false;
  for (size_t row = 0; row < directSpans_.size(); ++row) {
    Span& span = directSpans_[row];
    if (span.last < 0) continue;
    const int y = static_cast<int>(row);
    for (int x = span.first; x <= span.last; ++x) addToCurses(y, x, shownCell(y, x));
    // Curses' idea of what the terminal shows on this row is out of date:
    // the row counts as unknown and goes out whole at the next update.
    wredrawln(stdscr, y, 1);
    span = {};
  }
}

bool NcursesTerminal::stopIfAsked() {
  if (!stopAsked || stopped_) return false;
  stopAsked = 0;
  putCursorAndAttributesBack();
  showCursesTheCellsSentAtOnce();
  // While stopped the terminal is as it was found: its modes, the cursor,
  // keypad and mouse off, the screen from before.
  endwin();
  stopWithDefaultAction();
  // After fg: the size may have changed meanwhile, unseen (the shell had the
  // terminal), and the screen is the shell's; the next flush brings curses
  // back and the windows draw everything anew.
  resizePending = 1;
  cursesPending_ = true;
  return true;
}

bool NcursesTerminal::takeResize() {
  stopIfAsked();
  if (stopped_ || !resizePending) return false;
  resizePending = 0;
  putCursorAndAttributesBack();
  winsize size{};
  if (::ioctl(fileno(output_), TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    resize_term(size.ws_row, size.ws_col);
  }
  werase(stdscr);
  forgetShownCells();
  clearok(curscr, TRUE);
  cursesPending_ = true;
  return true;
}

void NcursesTerminal::setMouseReporting(bool on) {
  if (stopped_) return;
  putCursorAndAttributesBack();
  mousemask(on ? (BUTTON1_PRESSED | BUTTON1_RELEASED | BUTTON1_CLICKED) : 0, nullptr);
  cursesPending_ = true;  // curses may hold its bytes until the next update
}

Input NcursesTerminal::readInput(int timeoutMs) {
  if (stopped_) return {InputKind::kClosed};
  if (stopIfAsked()) return {};  // the caller draws everything anew first
  // wgetch would send waiting changes itself, past what sendCursesChanges
  // keeps in order.
  if (cursesPending_ || cursesBehind_ || terminalAhead_) sendCursesChanges();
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
  if (!stopped_) flushinp();
}

void NcursesTerminal::stop() {
  if (stopped_) return;
  putCursorAndAttributesBack();
  const int lastRow = rows() - 1;
  stopped_ = true;
  mousemask(0, nullptr);
  // Back to the modes, cursor, colours and screen the terminal had.
  endwin();
  if (!alternateScreen_) clearDrawnRows(lastRow);
  disarmCrashRestore();
  sigaction(SIGWINCH, &previousResizeAction, nullptr);
  delscreen(curses_);
  std::fclose(output_);
  std::fclose(input_);
  active = false;
  releaseStops();
}

}  // namespace voxmere
