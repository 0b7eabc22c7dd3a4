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

#include <cerrno>
#include <climits>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <cwchar>

// term.h defines short names (lines, columns, ...) as macros.
#undef lines
#undef columns

namespace voxmere {
namespace {

// What a crash signal puts back before the program dies: kept in plain
// memory so that the handler only calls async-signal-safe functions.
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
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
  // action; a signal that was sent must be sent again.
  if (info == nullptr || info->si_code <= 0) ::raise(signalNumber);
}

// Appends a terminfo string without its padding ("$<5>"), which only tputs
// understands.
void addCapability(const char* name) {
  const char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return;
  for (const char* p = value; *p != '\0'; ++p) {
    if (p[0] == '$' && p[1] == '<') {
      const char* end = std::strchr(p, '>');
      if (end != nullptr) {
        p = end;
        continue;
      }
    }
    if (crashRestore.size < sizeof crashRestore.bytes) crashRestore.bytes[crashRestore.size++] = *p;
  }
}

void addBytes(const char* text) {
  for (; *text != '\0' && crashRestore.size < sizeof crashRestore.bytes; ++text) {
    crashRestore.bytes[crashRestore.size++] = *text;
  }
}

void armCrashRestore(int fd, const termios& foundModes) {
  crashRestore.fd = fd;
  crashRestore.foundModes = foundModes;
  crashRestore.size = 0;
  addCapability("sgr0");
  addCapability("cnorm");
  addCapability("rmkx");
  if (const char* mouse = tigetstr("kmous"); mouse != nullptr && mouse != (char*)-1) {
    addBytes("\033[?1006l\033[?1000l");
  }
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

bool active = false;  // the crash and resize records are per process

constexpr short kCursesColour[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                    COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

bool hasCursorAddressing() {
  const char* cup = tigetstr("cup");
  return cup != nullptr && cup != reinterpret_cast<const char*>(-1);
}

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
  screen* curses = newterm(nullptr, output, input);
  if (curses != nullptr && !hasCursorAddressing()) {
    endwin();
    delscreen(curses);
    curses = nullptr;
  }
  if (curses == nullptr) {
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
      unicode_(std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0) {
  // cbreak, not raw: the terminal still turns Ctrl-C into SIGINT.
  cbreak();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  nodelay(stdscr, TRUE);
  leaveok(stdscr, TRUE);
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

NcursesTerminal::~NcursesTerminal() { stop(); }

int NcursesTerminal::rows() const { return stopped_ ? 0 : getmaxy(stdscr); }
int NcursesTerminal::columns() const { return stopped_ ? 0 : getmaxx(stdscr); }

int NcursesTerminal::colourPair(Colours colours) {
  if (!has_colors()) return 0;
  const bool sixteen = COLORS >= 16;
  auto cursesColour = [sixteen](PcColour colour) {
    int pc = static_cast<int>(colour);
    return kCursesColour[pc & 7] + (sixteen && pc >= 8 ? 8 : 0);
  };
  const int foreground = cursesColour(colours.foreground);
  const int background = cursesColour(colours.background);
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
  const bool bright = static_cast<int>(colours.foreground) >= 8;
  return (bright && COLORS < 16) ? A_BOLD : A_NORMAL;
}

void NcursesTerminal::put(int row, int column, std::span<const Cell> cells) {
  if (stopped_ || row < 0 || row >= rows()) return;
  const int width = columns();
  for (size_t i = 0; i < cells.size(); ++i) {
    const int x = column + static_cast<int>(i);
    if (x < 0) continue;
    if (x >= width) break;
    const Cell& cell = cells[i];
    Cell* last = shownCell(row, x);
    if (*last == cell) continue;
    *last = cell;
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
    mvwadd_wch(stdscr, row, x, &shown);
  }
}

Cell* NcursesTerminal::shownCell(int row, int column) {
  if (shownColumns_ != columns() || shown_.size() != static_cast<size_t>(rows() * columns())) {
    forgetShownCells();
  }
  return &shown_[static_cast<size_t>(row * shownColumns_ + column)];
}

void NcursesTerminal::forgetShownCells() {
  // No cell ever holds this character, so every cell is drawn anew.
  constexpr Cell kUnknown{U'\U0010FFFF', {PcColour::kBlack, PcColour::kBlack}};
  shownColumns_ = columns();
  shown_.assign(static_cast<size_t>(rows() * columns()), kUnknown);
}

void NcursesTerminal::clear() {
  forgetShownCells();
  if (!stopped_) werase(stdscr);
}

void NcursesTerminal::flush() {
  if (stopped_) return;
  // Curses sends only the cells that differ from what the terminal shows.
  wnoutrefresh(stdscr);
  doupdate();
}

bool NcursesTerminal::takeResize() {
  if (stopped_ || !resizePending) return false;
  resizePending = 0;
  winsize size{};
  if (::ioctl(fileno(output_), TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    resize_term(size.ws_row, size.ws_col);
  }
  werase(stdscr);
  forgetShownCells();
  clearok(curscr, TRUE);
  return true;
}

void NcursesTerminal::setMouseReporting(bool on) {
  if (stopped_) return;
  mousemask(on ? (BUTTON1_PRESSED | BUTTON1_RELEASED | BUTTON1_CLICKED) : 0, nullptr);
}

Input NcursesTerminal::readInput(int timeoutMs) {
  if (stopped_) return {InputKind::kClosed};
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
  if (std::exchange(stopped_, true)) return;
  mousemask(0, nullptr);
  // Back to the modes, cursor, colours and screen the terminal had.
  endwin();
  disarmCrashRestore();
  sigaction(SIGWINCH, &previousResizeAction, nullptr);
  delscreen(curses_);
  std::fclose(output_);
  std::fclose(input_);
  active = false;
}

}  // namespace voxmere
