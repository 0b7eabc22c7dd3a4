#include "ui/ncurses_terminal.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "runtime/cp437.h"

namespace voxmere {
namespace {

using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

constexpr Colours kGrey{PcColour::kBlack, PcColour::kLightGrey};

// Enough of a terminal of the kind TERM=screen names to follow where curses
// and the cells sent past it put each character: cursor moves, erasing,
// scrolling, the alternate screen; attributes are passed over. A sequence
// it does not know is kept in unknown(), so that a test cannot pass by
// misreading.
class ScreenModel {
 public:
  ScreenModel(int rows, int columns) : rows_(rows), columns_(columns), bottom_(rows - 1) {
    grid_.assign(static_cast<size_t>(rows), std::u32string(static_cast<size_t>(columns), U' '));
  }

  void feed(std::string_view bytes) {
    pending_ += bytes;
    size_t at = 0;
    while (at < pending_.size()) {
      const size_t used = step(std::string_view(pending_).substr(at));
      if (used == 0) break;  // the rest comes with the next bytes
      at += used;
    }
    pending_.erase(0, at);
  }

  // `count` cells of `row` from `column`, as UTF-8.
  std::string text(int row, int column, int count) const {
    std::string utf8;
    for (char32_t c : grid_[static_cast<size_t>(row)].substr(static_cast<size_t>(column),
                                                             static_cast<size_t>(count))) {
      utf8 += utf8Of(c);
    }
    return utf8;
  }
  const std::string& unknown() const { return unknown_; }

  // The terminal's new size: cells keep their place, new ones are blank.
  void resize(int rows, int columns) {
    rows_ = rows;
    columns_ = columns;
    grid_.resize(static_cast<size_t>(rows));
    for (std::u32string& row : grid_) row.resize(static_cast<size_t>(columns), U' ');
    top_ = 0;
    bottom_ = rows - 1;
    moveTo(y_, x_);
  }

 private:
  // Takes one character or sequence from the front; 0 when it is cut off.
  size_t step(std::string_view bytes) {
    const auto c = static_cast<unsigned char>(bytes[0]);
    if (c == 0x1b) return escape(bytes);
    if (c < 0x20 || c == 0x7f) {
      control(c);
      return 1;
    }
    const size_t length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    if (bytes.size() < length) return 0;
    char32_t character = length == 1 ? c : c & (0x3F >> (length - 1));
    for (size_t i = 1; i < length; ++i) {
      character = (character << 6) | (static_cast<unsigned char>(bytes[i]) & 0x3F);
    }
    print(character);
    return length;
  }

  void control(unsigned char c) {
    switch (c) {
      case '\r':
        moveTo(y_, 0);
        break;
      case '\n':
        lineFeed();
        break;
      case '\b':
        moveTo(y_, x_ - 1);
        break;
      case '\t':
        moveTo(y_, (x_ / 8 + 1) * 8);
        break;
      case 0x07:  // bell
      case 0x0e:  // shift out and in: the character set, passed over
      case 0x0f:
        break;
      default:
        unknown_ += "^" + std::to_string(c) + " ";
    }
  }

  size_t escape(std::string_view bytes) {
    if (bytes.size() < 2) return 0;
    switch (bytes[1]) {
      case '[':
        return controlSequence(bytes);
      case ']': {  // a title, ended by BEL or ST
        for (size_t i = 2; i < bytes.size(); ++i) {
          if (bytes[i] == '\a') return i + 1;
          if (bytes[i] == '\\' && bytes[i - 1] == '\x1b') return i + 1;
        }
        return 0;
      }
      case '(':
      case ')':
        return bytes.size() < 3 ? 0 : 3;
      case 'M':
        if (y_ == top_) {
          scroll(-1);
        } else {
          moveTo(y_ - 1, x_);
        }
        return 2;
      case '7':
        saved_ = {y_, x_};
        return 2;
      case '8':
        moveTo(saved_.first, saved_.second);
        return 2;
      case '=':
      case '>':
        return 2;
      default:
        unknown_ += "ESC " + std::string(1, bytes[1]) + " ";
        return 2;
    }
  }

  size_t controlSequence(std::string_view bytes) {
    size_t end = 2;
    while (end < bytes.size() && (bytes[end] < 0x40 || bytes[end] > 0x7e)) ++end;
    if (end == bytes.size()) return 0;
    const std::string_view parameters = bytes.substr(2, end - 2);
    const char final = bytes[end];
    const bool isPrivate = !parameters.empty() && parameters[0] == '?';
    std::vector<int> numbers;
    std::string number;
    for (char p : parameters.substr(isPrivate ? 1 : 0)) {
      if (p == ';') {
        numbers.push_back(number.empty() ? 0 : std::stoi(number));
        number.clear();
      } else {
        number += p;
      }
    }
    numbers.push_back(number.empty() ? 0 : std::stoi(number));
    const int n = std::max(numbers[0], 1);
    auto at = [&](size_t i, int fallback) {
      return i < numbers.size() && numbers[i] > 0 ? numbers[i] : fallback;
    };
    if (isPrivate) {
      if (numbers[0] == 1049) alternate(final == 'h');
      return end + 1;  // other private modes: cursor, keys, mouse
    }
    switch (final) {
      case 'H':
        moveTo(at(0, 1) - 1, at(1, 1) - 1);
        break;
      case 'A':
        moveTo(y_ - n, x_);
        break;
      case 'B':
        moveTo(y_ + n, x_);
        break;
      case 'C':
        moveTo(y_, x_ + n);
        break;
      case 'D':
        moveTo(y_, x_ - n);
        break;
      case 'G':
        moveTo(y_, n - 1);
        break;
      case 'd':
        moveTo(n - 1, x_);
        break;
      case 'K':
        erase(y_, numbers[0] == 0 ? x_ : 0, numbers[0] == 1 ? x_ + 1 : columns_);
        break;
      case 'J':
        erase(y_, x_, columns_);
        for (int row = y_ + 1; row < rows_; ++row) erase(row, 0, columns_);
        break;
      case 'L':  // insert lines
      case 'M':  // delete lines
        if (y_ >= top_ && y_ <= bottom_) {
          const int saved = top_;
          top_ = y_;
          for (int i = 0; i < n; ++i) scroll(final == 'M' ? 1 : -1);
          top_ = saved;
        }
        moveTo(y_, 0);
        break;
      case 'r':
        top_ = at(0, 1) - 1;
        bottom_ = at(1, rows_) - 1;
        moveTo(0, 0);
        break;
      case 'm':  // attributes
      case 'h':  // modes
      case 'l':
        break;
      default:
        unknown_ += "CSI " + std::string(parameters) + final + " ";
    }
    return end + 1;
  }

  void moveTo(int row, int column) {
    y_ = std::clamp(row, 0, rows_ - 1);
    x_ = std::clamp(column, 0, columns_ - 1);
    wrapPending_ = false;
  }
  void lineFeed() {
    if (y_ == bottom_) {
      scroll(1);
    } else if (y_ < rows_ - 1) {
      ++y_;
    }
    wrapPending_ = false;
  }
  // Up by `lines` (down when negative) within the scrolling region.
  void scroll(int lines) {
    auto first = grid_.begin() + top_;
    auto last = grid_.begin() + bottom_ + 1;
    const std::u32string blank(static_cast<size_t>(columns_), U' ');
    if (lines > 0) {
      std::rotate(first, first + 1, last);
      *(last - 1) = blank;
    } else {
      std::rotate(first, last - 1, last);
      *first = blank;
    }
  }
  void print(char32_t character) {
    if (wrapPending_) {
      x_ = 0;
      lineFeed();
    }
    grid_[static_cast<size_t>(y_)][static_cast<size_t>(x_)] = character;
    if (x_ == columns_ - 1) {
      wrapPending_ = true;
    } else {
      ++x_;
    }
  }
  void erase(int row, int from, int to) {
    for (int x = from; x < to; ++x) grid_[static_cast<size_t>(row)][static_cast<size_t>(x)] = U' ';
  }
  void alternate(bool on) {
    if (on == !mainScreen_.empty()) return;
    if (on) {
      mainScreen_ = grid_;
      for (int row = 0; row < rows_; ++row) erase(row, 0, columns_);
    } else {
      grid_ = std::move(mainScreen_);
      mainScreen_.clear();
    }
  }

  int rows_;
  int columns_;
  std::vector<std::u32string> grid_;
  std::vector<std::u32string> mainScreen_;  // while the alternate screen shows
  int y_ = 0;
  int x_ = 0;
  bool wrapPending_ = false;
  int top_ = 0;
  int bottom_;
  std::pair<int, int> saved_{0, 0};
  std::string pending_;
  std::string unknown_;
};

// The locale variables as a test sets them, and as they were again at the
// end; nullptr leaves one unset.
class LocaleVariables {
 public:
  LocaleVariables(const char* lcAll, const char* lang) {
    for (const char* name : kNames) {
      const char* value = std::getenv(name);
      saved_.emplace_back(name,
                          value == nullptr ? std::nullopt : std::optional(std::string(value)));
      ::unsetenv(name);
    }
    if (lcAll != nullptr) ::setenv("LC_ALL", lcAll, 1);
    if (lang != nullptr) ::setenv("LANG", lang, 1);
  }
  ~LocaleVariables() {
    for (const auto& [name, value] : saved_) {
      if (value) {
        ::setenv(name, value->c_str(), 1);
      } else {
        ::unsetenv(name);
      }
    }
  }
  LocaleVariables(const LocaleVariables&) = delete;
  LocaleVariables& operator=(const LocaleVariables&) = delete;

 private:
  static constexpr const char* kNames[] = {"LC_ALL", "LC_CTYPE", "LANG"};
  std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

// Whether this machine has the locale C.UTF-8, which Debian always has.
bool haveCUtf8() {
  const std::string before = std::setlocale(LC_CTYPE, nullptr);
  const bool found = std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr;
  std::setlocale(LC_CTYPE, before.c_str());
  return found;
}

// An 80x25 pseudo-terminal for curses (TERM=screen): the test reads on the
// master what would reach the screen, and follows it in a screen model. The
// locale is C.UTF-8 whatever the shell's, so that every character goes out
// as it does on the sysop's usual terminal.
struct PseudoTerminal {
  PseudoTerminal() {
    winsize size{25, 80, 0, 0};
    EXPECT_EQ(::openpty(&master, &slave, name, nullptr, &size), 0);
    EXPECT_EQ(::tcgetattr(slave, &found), 0);
    ::setenv("TERM", "screen", 1);
  }
  ~PseudoTerminal() {
    ::close(master);
    ::close(slave);
  }
  // Appends what has been sent, if anything comes within `timeoutMs`.
  bool readInto(std::string& bytes, int timeoutMs) const {
    pollfd readable{master, POLLIN, 0};
    if (::poll(&readable, 1, timeoutMs) <= 0) return false;
    char buffer[4096];
    ssize_t count = ::read(master, buffer, sizeof buffer);
    if (count <= 0) return false;
    bytes.append(buffer, static_cast<size_t>(count));
    screen.feed(std::string_view(buffer, static_cast<size_t>(count)));
    return true;
  }
  // What has been sent since the last call, once 50 ms pass without more.
  std::string sent() const {
    std::string bytes;
    while (readInto(bytes, 50)) {
    }
    return bytes;
  }
  // What has been sent until `text` is among it (at most 20 s).
  std::string sentUntil(const std::string& text) const {
    std::string bytes;
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    while (bytes.find(text) == std::string::npos && Clock::now() < deadline) readInto(bytes, 50);
    return bytes;
  }
  // The modes the terminal has now are the ones it was found with.
  void expectModesAsFound() const {
    termios now;
    ASSERT_EQ(::tcgetattr(slave, &now), 0);
    EXPECT_EQ(now.c_lflag, found.c_lflag);
    EXPECT_EQ(now.c_iflag, found.c_iflag);
    EXPECT_EQ(now.c_oflag, found.c_oflag);
    EXPECT_EQ(0, std::memcmp(now.c_cc, found.c_cc, sizeof now.c_cc));
  }

  int master = -1;
  int slave = -1;
  char name[128] = {};
  termios found{};
  mutable ScreenModel screen{25, 80};
};

// A status line's 39 cells from column 20: `text`, then blanks; the cell at
// `marked` (counted from the line's start) in `markColour`.
std::vector<Cell> statusRow(std::u32string_view text, int marked = -1,
                            PcColour markColour = PcColour::kRed) {
  std::vector<Cell> cells(39, Cell{U' ', kGrey});
  for (size_t i = 0; i < text.size() && i < cells.size(); ++i) cells[i].character = text[i];
  if (marked >= 0) cells[static_cast<size_t>(marked)].colours.foreground = markColour;
  return cells;
}

constexpr int kProgressRow = 13;  // shown as row 14 by the terminal, which counts from 1
constexpr int kLineStart = 20;

// A screen row `width` cells wide: blanks, with each text at its column.
std::string placed(std::initializer_list<std::pair<int, std::string>> texts, int width = 80) {
  std::string row(static_cast<size_t>(width), ' ');
  for (const auto& [column, text] : texts)
    row.replace(static_cast<size_t>(column), text.size(), text);
  return row;
}

// Curses on a pseudo-terminal, in the locale C.UTF-8.
class NcursesOnPty : public testing::Test {
 protected:
  void SetUp() override {
    if (!haveCUtf8()) GTEST_SKIP() << "this machine has no C.UTF-8 locale";
    terminal_ = NcursesTerminal::open(pty_.name);
    ASSERT_NE(terminal_, nullptr);
  }
  void TearDown() override { terminal_.reset(); }
  std::string sent() { return pty_.sent(); }
  void putText(int row, int column, std::u32string_view text) {
    std::vector<Cell> cells;
    for (char32_t c : text) cells.push_back({c, kGrey});
    terminal_->put(row, column, cells);
  }
  // The progress line as the status window draws it at first: through
  // curses, then sent; what went out is dropped.
  void drawProgressLine(std::u32string_view text) {
    terminal_->put(kProgressRow, kLineStart, statusRow(text));
    terminal_->flush();
    sent();
  }

  LocaleVariables locale_{"C.UTF-8", nullptr};
  PseudoTerminal pty_;
  std::unique_ptr<NcursesTerminal> terminal_;
};

TEST_F(NcursesOnPty, SendsOnlyTheCellsThatChanged) {
  EXPECT_EQ(terminal_->rows(), 25);
  EXPECT_EQ(terminal_->columns(), 80);
  putText(13, 20, U"Working line  17                       ");
  terminal_->flush();
  EXPECT_NE(sent().find("Working line  17"), std::string::npos);

  putText(13, 20, U"Working line  18                       ");
  terminal_->flush();
  const std::string update = sent();
  EXPECT_NE(update.find('8'), std::string::npos);
  EXPECT_EQ(update.find("Working"), std::string::npos) << "unchanged cells were sent again";
  // A cursor move, the colours, the digit and the reset to plain colours.
  EXPECT_LT(update.size(), 40u) << testing::PrintToString(update);

  terminal_->flush();
  EXPECT_EQ(sent(), "") << "nothing changed, nothing sent";
}

TEST_F(NcursesOnPty, LineDrawingAndCodePageCharactersGoOutAsUtf8) {
  putText(3, 15, U"╔═ü");
  terminal_->flush();
  EXPECT_NE(sent().find("╔═ü"), std::string::npos);
}

// The locale that LC_ALL or LANG names decides how the window's characters
// go out: in UTF-8 when it is installed and its codeset is UTF-8; else
// (unset, empty, C, POSIX, a name not installed, another codeset) as ASCII:
// the double lines as + and -, a character it cannot show as '?'. Both
// through curses and in cells sent at once.
TEST(NcursesTerminal, TheLocaleDecidesWhetherCharactersGoOutAsUtf8OrAscii) {
  if (!haveCUtf8()) GTEST_SKIP() << "this machine has no C.UTF-8 locale";
  const std::vector<Cell> cells = {{U'\u2554', kGrey}, {U'\u2550', kGrey}, {U'\u00FC', kGrey}};
  const struct {
    const char* lcAll;  // nullptr: unset
    const char* lang;
    bool utf8;
  } kCases[] = {
      {nullptr, nullptr, false},
      {nullptr, "", false},
      {"", "", false},
      {nullptr, "C", false},
      {nullptr, "POSIX", false},
      {nullptr, "C.UTF-8", true},
      {"C.UTF-8", "C", true},
      {"C", "C.UTF-8", false},
      {nullptr, "xx_XX.UTF-8", false},
      {nullptr, "xx_XX.ISO-8859-1", false},
      {"xx_XX.UTF-8", "C.UTF-8", false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string("LC_ALL ") + (c.lcAll ? "'" + std::string(c.lcAll) + "'" : "unset") +
                 ", LANG " + (c.lang ? "'" + std::string(c.lang) + "'" : "unset"));
    LocaleVariables locale(c.lcAll, c.lang);
    PseudoTerminal pty;
    auto terminal = NcursesTerminal::open(pty.name);
    ASSERT_NE(terminal, nullptr);
    terminal->put(3, 15, cells);
    terminal->flush();
    const std::string throughCurses = pty.sent();
    terminal->putAndFlush(5, 15, cells);
    const std::string sentAtOnce = pty.sent();
    for (const std::string& bytes : {throughCurses, sentAtOnce}) {
      if (c.utf8) {
        EXPECT_NE(bytes.find("╔═ü"), std::string::npos) << testing::PrintToString(bytes);
      } else {
        EXPECT_TRUE(std::all_of(bytes.begin(), bytes.end(), [](char b) { return b >= 0; }))
            << "no byte beyond ASCII: " << testing::PrintToString(bytes);
        EXPECT_NE(bytes.find("+-?"), std::string::npos) << testing::PrintToString(bytes);
      }
    }
    terminal.reset();
  }
}

TEST_F(NcursesOnPty, StopLeavesTheTerminalAsFoundAndIsSafeTwice) {
  putText(0, 0, U"x");
  terminal_->flush();
  sent();
  terminal_->stop();
  const std::string restore = sent();
  EXPECT_NE(restore.find("\033[?25h"), std::string::npos) << "cursor shown again";
  EXPECT_NE(restore.find("\033[?1049l"), std::string::npos) << "the screen from before is back";
  pty_.expectModesAsFound();
  terminal_->stop();
  EXPECT_EQ(sent(), "") << "the second stop sends nothing";
  pty_.expectModesAsFound();
}

TEST_F(NcursesOnPty, StopAfterCellsSentAtOnceLeavesPlainAttributes) {
  drawProgressLine(U"Working line  17");
  terminal_->putAndFlush(kProgressRow, kLineStart, statusRow(U"Working line  18"));
  sent();
  terminal_->stop();
  const std::string restore = sent();
  // op and sgr0 first, so that the shell does not go on in the window's colours.
  EXPECT_EQ(restore.rfind("\033[39;49m\033[m\017", 0), 0u) << testing::PrintToString(restore);
}

// Each update of the progress line, as the status window makes it, after the
// line was first drawn through curses: exactly these bytes go out.
TEST_F(NcursesOnPty, AnUpdateSendsOneCursorMoveAndTheChangedCellsOnly) {
  drawProgressLine(U"Working line  17");
  const struct {
    const char* what;
    std::u32string_view text;
    int marked;
    PcColour markColour;
    const char* bytes;
  } kUpdates[] = {
      {"first one sets the colours", U"Working line  18", -1, {}, "\033[14;36H\033[30m\033[47m8"},
      {"later ones keep them", U"Working line  19", -1, {}, "\033[14;36H9"},
      {"a carry", U"Working line  20", -1, {}, "\033[14;35H20"},
      {"no change", U"Working line  20", -1, {}, ""},
      {"a short gap is sent again", U"Working linX  21", -1, {}, "\033[14;32HX  21"},
      {"a long gap is moved over", U"Werking linX  22", -1, {}, "\033[14;22He\033[14;36H2"},
      {"a marked character", U"Werking linX  22", 1, PcColour::kRed, "\033[14;22H\033[31me"},
      {"a bright one is bold with 8 colours", U"Werking linX  22", 1, PcColour::kYellow,
       "\033[14;22H\033[1m\033[33me"},
      {"only sgr0 ends bold",
       U"Werking linX  22",
       -1,
       {},
       "\033[14;22H\033[m\017\033[30m\033[47me"},
      {"a shorter text blanks the rest", U"W", -1, {}, "\033[14;22H               "},
  };
  for (const auto& update : kUpdates) {
    terminal_->putAndFlush(kProgressRow, kLineStart,
                           statusRow(update.text, update.marked, update.markColour));
    EXPECT_EQ(sent(), update.bytes) << update.what;
    const std::string text(update.text.begin(), update.text.end());  // all ASCII
    EXPECT_EQ(pty_.screen.text(kProgressRow, 0, 80), placed({{kLineStart, text}})) << update.what;
  }
  EXPECT_EQ(pty_.screen.unknown(), "");
}

// Curses did not send those cells, so it must take neither its own idea of
// what the terminal shows there nor where its cursor is for the truth.
TEST(NcursesTerminal, AfterCellsSentAtOnceCursesStillDrawsEveryCellInItsPlace) {
  auto putX = [](int row, int column) {
    return [row, column](NcursesTerminal& terminal, PseudoTerminal&) {
      const Cell x{U'x', kGrey};
      terminal.put(row, column, {&x, 1});
      terminal.flush();
    };
  };
  const std::string progress18 = placed({{kLineStart, "Working line  18"}});
  const std::string progress17 = placed({{kLineStart, "Working line  17"}});
  const int below = kProgressRow + 2;
  const struct {
    const char* what;
    int sentAtOnce;  // the row of the cells sent at once
    std::function<void(NcursesTerminal&, PseudoTerminal&)> between;
    int columns;                                    // of the terminal afterwards
    std::vector<std::pair<int, std::string>> rows;  // what they show then
  } kCases[] = {
      {"a change elsewhere on the row",
       kProgressRow,
       putX(kProgressRow, 70),
       80,
       {{kProgressRow, placed({{kLineStart, "Working line  18"}, {70, "x"}})}}},
      {"a change one row above",
       kProgressRow,
       putX(kProgressRow - 1, 59),
       80,
       {{kProgressRow - 1, placed({{59, "x"}})}, {kProgressRow, progress18}, {0, placed({})}}},
      // Curses drew the progress line last: the cell after it is no move away.
      {"a change next to the cell curses drew last",
       below,
       putX(kProgressRow, 59),
       80,
       {{0, placed({})},
        {kProgressRow, placed({{kLineStart, "Working line  17"}, {59, "x"}})},
        {below, progress18}}},
      {"a change two rows below",
       kProgressRow,
       putX(below, 70),
       80,
       {{kProgressRow, progress18}, {below, placed({{70, "x"}})}}},
      {"the row put back as curses last sent it",
       kProgressRow,
       [](NcursesTerminal& terminal, PseudoTerminal&) {
         terminal.put(kProgressRow, kLineStart, statusRow(U"Working line  17"));
         terminal.flush();
       },
       80,
       {{kProgressRow, progress17}}},
      {"a resize",
       kProgressRow,
       [](NcursesTerminal& terminal, PseudoTerminal& pty) {
         winsize larger{30, 100, 0, 0};
         ASSERT_EQ(::ioctl(pty.master, TIOCSWINSZ, &larger), 0);
         pty.screen.resize(30, 100);
         ::raise(SIGWINCH);
         ASSERT_TRUE(terminal.takeResize());
         terminal.put(kProgressRow, kLineStart, statusRow(U"Working line  18"));
         terminal.flush();
       },
       100,
       {{kProgressRow, placed({{kLineStart, "Working line  18"}}, 100)}, {0, placed({}, 100)}}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    PseudoTerminal pty;
    auto terminal = NcursesTerminal::open(pty.name);
    ASSERT_NE(terminal, nullptr);
    terminal->put(kProgressRow, kLineStart, statusRow(U"Working line  17"));
    terminal->flush();
    terminal->putAndFlush(c.sentAtOnce, kLineStart, statusRow(U"Working line  18"));
    c.between(*terminal, pty);
    pty.sent();
    for (const auto& [row, text] : c.rows) {
      EXPECT_EQ(pty.screen.text(row, 0, c.columns), text) << "row " << row;
    }
    EXPECT_EQ(pty.screen.unknown(), "");
  }
}

TEST_F(NcursesOnPty, HangupReadsAsClosedInput) {
  ::close(pty_.master);
  pty_.master = ::open("/dev/null", O_RDONLY);
  EXPECT_EQ(terminal_->readInput(1000).kind, InputKind::kClosed);
}

TEST_F(NcursesOnPty, EnterEscapeAndOtherKeysAreToldApart) {
  const struct {
    const char* bytes;
    InputKind kind;
  } kKeys[] = {{"\r", InputKind::kEnter},
               {"\033", InputKind::kEscape},
               {"a", InputKind::kOtherKey},
               {"\033OA", InputKind::kOtherKey}};  // cursor up, keypad mode
  for (const auto& key : kKeys) {
    ASSERT_GT(::write(pty_.master, key.bytes, std::strlen(key.bytes)), 0);
    Input input;
    for (int i = 0; i < 20 && input.kind == InputKind::kNothing; ++i) {
      input = terminal_->readInput(100);
    }
    EXPECT_EQ(input.kind, key.kind) << "key " << key.bytes + (key.bytes[0] == '\033');
  }
}

// LINES and COLUMNS in the environment, which curses would believe over
// the terminal, are passed over: the size is the terminal's own.
TEST(NcursesTerminal, TakesItsSizeFromTheTerminalNotFromLinesAndColumns) {
  PseudoTerminal pty;
  ::setenv("LINES", "20000", 1);
  ::setenv("COLUMNS", "20000", 1);
  auto terminal = NcursesTerminal::open(pty.name);
  ::unsetenv("LINES");
  ::unsetenv("COLUMNS");
  ASSERT_NE(terminal, nullptr);
  EXPECT_EQ(terminal->rows(), 25);
  EXPECT_EQ(terminal->columns(), 80);
}

TEST(NcursesTerminal, UnusableTerminalGivesNone) {
  EXPECT_EQ(NcursesTerminal::open("/nonexistent/tty"), nullptr);
  EXPECT_EQ(NcursesTerminal::open("/dev/null"), nullptr) << "not a terminal";
}

struct sigaction stopAction() {
  struct sigaction action {};
  sigaction(SIGTSTP, nullptr, &action);
  return action;
}

TEST(NcursesTerminal, CatchesCtrlZOnlyWhileOpenAndOnlyFromTheDefaultAction) {
  PseudoTerminal pty;
  for (auto found : {SIG_DFL, SIG_IGN}) {
    std::signal(SIGTSTP, found);
    auto terminal = NcursesTerminal::open(pty.name);
    ASSERT_NE(terminal, nullptr);
    if (found == SIG_DFL) {
      EXPECT_NE(stopAction().sa_handler, SIG_DFL) << "caught while open";
      EXPECT_NE(stopAction().sa_handler, SIG_IGN) << "caught while open";
    } else {
      EXPECT_EQ(stopAction().sa_handler, SIG_IGN) << "an ignored Ctrl-Z stays ignored";
    }
    terminal->stop();
    EXPECT_EQ(stopAction().sa_handler, found) << "given back";
  }
  std::signal(SIGTSTP, SIG_DFL);
  EXPECT_EQ(NcursesTerminal::open("/dev/null"), nullptr);
  EXPECT_EQ(stopAction().sa_handler, SIG_DFL) << "no terminal, nothing caught";
}

// A crash while the terminal is open: a trap whose instruction does not run
// again (int3 goes on after it) and an abort. Each restores the terminal,
// then ends the process by its own signal.
TEST(NcursesTerminal, ACrashRestoresTheTerminalThenEndsTheProcessByItsSignal) {
  const struct {
    const char* what;
    int signal;
    void (*crash)();
  } kCrashes[] = {
#if defined(__x86_64__) || defined(__i386__)
    {"a breakpoint trap", SIGTRAP, [] { asm volatile("int3"); }},
#endif
    {"abort", SIGABRT, [] { std::abort(); }},
  };
  for (const auto& c : kCrashes) {
    SCOPED_TRACE(c.what);
    PseudoTerminal pty;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      auto terminal = NcursesTerminal::open(pty.name);
      if (terminal == nullptr) ::_exit(2);
      terminal->put(kProgressRow, kLineStart, statusRow(U"Working line  17"));
      terminal->flush();
      c.crash();
      ::_exit(3);  // the crash went on
    }
    std::string sent;
    int status = 0;
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    while (::waitpid(child, &status, WNOHANG) != child && Clock::now() < deadline) {
      pty.readInto(sent, 10);
    }
    sent += pty.sent();
    ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
    EXPECT_EQ(WTERMSIG(status), c.signal);
    const size_t drawn = sent.find("Working line  17");
    ASSERT_NE(drawn, std::string::npos);
    EXPECT_NE(sent.find("\033[?1049l", drawn), std::string::npos) << "the screen from before";
    EXPECT_NE(sent.find("\033[?25h", drawn), std::string::npos) << "the cursor shown";
    pty.expectModesAsFound();
  }
}

// What the stopped process does at its safe points: wait for keys (a message
// box) or update the progress line (the status window).
enum class SafePoints { kKeyWait, kProgressUpdates };

// In a child process of its own process group (so that the default action
// of Ctrl-Z is not dropped, as it is for an orphaned group): draws the
// progress line, then loops at its safe points until takeResize asks for
// everything anew, draws that, and exits 0.
[[noreturn]] void runUntilDrawnAnew(const char* tty, SafePoints safePoints) {
  ::setpgid(0, 0);
  auto terminal = NcursesTerminal::open(tty);
  if (terminal == nullptr) ::_exit(2);
  terminal->put(kProgressRow, kLineStart, statusRow(U"Working line  17"));
  terminal->flush();
  for (int round = 0; round < 20000; ++round) {
    if (terminal->takeResize()) {
      terminal->put(kProgressRow, kLineStart, statusRow(U"Working line  17"));
      terminal->flush();
      terminal->stop();
      ::_exit(0);
    }
    if (safePoints == SafePoints::kKeyWait) {
      terminal->readInput(100);
    } else {
      std::u32string text = U"Working line  1" + std::u32string(1, U'0' + round % 10);
      terminal->putAndFlush(kProgressRow, kLineStart, statusRow(text));
      std::this_thread::sleep_for(milliseconds(1));
    }
  }
  ::_exit(3);
}

// The child's status once it has stopped or exited, nullopt after 20 s;
// meanwhile what it sends is read into `sent`, so that it never waits for
// the terminal to take its output.
std::optional<int> waitForChild(pid_t child, const PseudoTerminal& pty, std::string& sent) {
  const auto deadline = Clock::now() + std::chrono::seconds(20);
  int status = 0;
  while (Clock::now() < deadline) {
    if (::waitpid(child, &status, WNOHANG | WUNTRACED) == child) return status;
    pty.readInto(sent, 10);
  }
  return std::nullopt;
}

class CtrlZ : public testing::TestWithParam<SafePoints> {};

TEST_P(CtrlZ, LeavesTheTerminalAsFoundUntilFgThenEverythingIsDrawnAnew) {
  PseudoTerminal pty;
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) runUntilDrawnAnew(pty.name, GetParam());
  ASSERT_NE(pty.sentUntil("Working line  1").find("\033[?1049h"), std::string::npos);

  ::kill(child, SIGTSTP);
  std::string whileStopped;
  std::optional<int> status = waitForChild(child, pty, whileStopped);
  if (!status) ::kill(child, SIGKILL);
  ASSERT_TRUE(status && WIFSTOPPED(*status) && WSTOPSIG(*status) == SIGTSTP)
      << "the process must stop";
  whileStopped += pty.sent();
  EXPECT_NE(whileStopped.find("\033[?1049l"), std::string::npos) << "the screen from before";
  EXPECT_NE(whileStopped.find("\033[?25h"), std::string::npos) << "the cursor shown";
  EXPECT_NE(whileStopped.find("\033[?1l"), std::string::npos) << "the cursor keys as found";
  pty.expectModesAsFound();

  ::kill(child, SIGCONT);
  const std::string afterFg = pty.sentUntil("Working line  17");
  EXPECT_NE(afterFg.find("\033[?1049h"), std::string::npos) << "the program's screen again";
  EXPECT_NE(afterFg.find("\033[H\033[J"), std::string::npos) << "cleared, then drawn anew";
  std::string atEnd;
  status = waitForChild(child, pty, atEnd);
  if (!status) ::kill(child, SIGKILL);
  ASSERT_TRUE(status && WIFEXITED(*status));
  EXPECT_EQ(WEXITSTATUS(*status), 0) << "takeResize must ask for everything anew";
}

INSTANTIATE_TEST_SUITE_P(AtEachSafePoint, CtrlZ,
                         testing::Values(SafePoints::kKeyWait, SafePoints::kProgressUpdates),
                         [](const testing::TestParamInfo<SafePoints>& info) {
                           return info.param == SafePoints::kKeyWait ? "WaitingForAKey"
                                                                     : "UpdatingTheProgressLine";
                         });

// The shell's part in Ctrl-Z, bg and fg, in a session of its own on the
// pseudo-terminal: starts the program in the foreground, stops it, takes
// the terminal and continues it in the background, then gives it the
// terminal back without a SIGCONT (as bash's fg does for a job that runs).
// Reads all the program sends meanwhile. Exits 0 when the program drew
// nothing and was not stopped while in the background, then drew
// everything anew; another code names the step that went wrong.
[[noreturn]] void playTheShell(const PseudoTerminal& pty) {
  if (::setsid() < 0 || ::ioctl(pty.slave, TIOCSCTTY, 0) != 0) ::_exit(20);
  ::signal(SIGTTOU, SIG_IGN);  // the shell takes the terminal from the background
  const pid_t program = ::fork();
  if (program < 0) ::_exit(21);
  if (program == 0) {
    ::setpgid(0, 0);
    while (::tcgetpgrp(pty.slave) != ::getpgrp()) std::this_thread::sleep_for(milliseconds(1));
    auto terminal = NcursesTerminal::open(pty.name);
    if (terminal == nullptr) ::_exit(2);
    for (int round = 0; round < 100000; ++round) {
      if (terminal->takeResize()) {
        terminal->put(kProgressRow, kLineStart, statusRow(U"Drawn anew"));
        terminal->flush();
        terminal->stop();
        ::_exit(0);
      }
      std::u32string text = U"Working line  1" + std::u32string(1, U'0' + round % 10);
      terminal->putAndFlush(kProgressRow, kLineStart, statusRow(text));
      std::this_thread::sleep_for(milliseconds(1));
    }
    ::_exit(3);
  }
  ::setpgid(program, program);
  if (::tcsetpgrp(pty.slave, program) != 0) ::_exit(22);
  if (pty.sentUntil("Working line  1").find("Working line  1") == std::string::npos) ::_exit(23);

  ::kill(program, SIGTSTP);
  std::string sent;
  std::optional<int> status = waitForChild(program, pty, sent);
  if (!status || !WIFSTOPPED(*status)) ::_exit(24);
  if (::tcsetpgrp(pty.slave, ::getpgrp()) != 0) ::_exit(25);
  pty.sent();

  ::kill(program, SIGCONT);  // bg
  const auto quietUntil = Clock::now() + milliseconds(600);
  while (Clock::now() < quietUntil) {
    if (pty.readInto(sent, 10)) ::_exit(26);  // drew in the background
    int now = 0;
    if (::waitpid(program, &now, WNOHANG | WUNTRACED) != 0) ::_exit(27);  // stopped or ended
  }

  if (::tcsetpgrp(pty.slave, program) != 0) ::_exit(28);  // fg, without SIGCONT
  if (pty.sentUntil("Drawn anew").find("Drawn anew") == std::string::npos) ::_exit(29);
  status = waitForChild(program, pty, sent);
  ::_exit(status && WIFEXITED(*status) ? WEXITSTATUS(*status) : 30);
}

const char* whatWentWrong(int code) {
  switch (code) {
    case 2:
      return "the terminal would not open";
    case 3:
      return "the program was never drawn anew";
    case 24:
      return "Ctrl-Z did not stop it";
    case 26:
      return "it drew in the background";
    case 27:
      return "it was stopped (or ended) in the background";
    case 29:
      return "back in the foreground, it was not drawn anew";
    default:
      return "the shell's part failed";
  }
}

TEST(CtrlZThenBg, DrawsNothingInTheBackgroundAndEverythingAnewBackInTheForeground) {
  PseudoTerminal pty;
  const pid_t shell = ::fork();
  ASSERT_GE(shell, 0);
  if (shell == 0) playTheShell(pty);
  int status = 0;
  ASSERT_EQ(::waitpid(shell, &status, 0), shell);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0) << whatWentWrong(WEXITSTATUS(status));
}

}  // namespace
}  // namespace voxmere
