#include "ui/ncurses_terminal.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace voxmere {
namespace {

// Curses on a pseudo-terminal: the test reads what would reach the screen.
class NcursesOnPty : public testing::Test {
 protected:
  void SetUp() override {
    winsize size{25, 80, 0, 0};
    ASSERT_EQ(::openpty(&master_, &slave_, name_, nullptr, &size), 0);
    ASSERT_EQ(::tcgetattr(slave_, &found_), 0);
    ::setenv("TERM", "screen", 1);
    terminal_ = NcursesTerminal::open(name_);
    ASSERT_NE(terminal_, nullptr);
  }
  void TearDown() override {
    terminal_.reset();
    ::close(master_);
    ::close(slave_);
  }
  // What has been sent to the terminal since the last call.
  std::string sent() {
    std::string bytes;
    pollfd readable{master_, POLLIN, 0};
    while (::poll(&readable, 1, 50) > 0) {
      char buffer[4096];
      ssize_t count = ::read(master_, buffer, sizeof buffer);
      if (count <= 0) break;
      bytes.append(buffer, static_cast<size_t>(count));
    }
    return bytes;
  }
  void putText(int row, int column, std::u32string_view text) {
    std::vector<Cell> cells;
    for (char32_t c : text) cells.push_back({c, {PcColour::kBlack, PcColour::kLightGrey}});
    terminal_->put(row, column, cells);
  }

  int master_ = -1;
  int slave_ = -1;
  char name_[128] = {};
  termios found_{};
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

TEST_F(NcursesOnPty, StopLeavesTheTerminalAsFoundAndIsSafeTwice) {
  putText(0, 0, U"x");
  terminal_->flush();
  sent();
  terminal_->stop();
  terminal_->stop();
  const std::string restore = sent();
  EXPECT_NE(restore.find("\033[?25h"), std::string::npos) << "cursor shown again";
  EXPECT_NE(restore.find("\033[?1049l"), std::string::npos) << "the screen from before is back";
  termios after;
  ASSERT_EQ(::tcgetattr(slave_, &after), 0);
  EXPECT_EQ(after.c_lflag, found_.c_lflag);
  EXPECT_EQ(after.c_iflag, found_.c_iflag);
  EXPECT_EQ(after.c_oflag, found_.c_oflag);
  EXPECT_EQ(0, std::memcmp(after.c_cc, found_.c_cc, sizeof after.c_cc));
}

TEST_F(NcursesOnPty, HangupReadsAsClosedInput) {
  ::close(master_);
  master_ = ::open("/dev/null", O_RDONLY);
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
    ASSERT_GT(::write(master_, key.bytes, std::strlen(key.bytes)), 0);
    Input input;
    for (int i = 0; i < 20 && input.kind == InputKind::kNothing; ++i) {
      input = terminal_->readInput(100);
    }
    EXPECT_EQ(input.kind, key.kind) << "key " << key.bytes + (key.bytes[0] == '\033');
  }
}

TEST(NcursesTerminal, UnusableTerminalGivesNone) {
  EXPECT_EQ(NcursesTerminal::open("/nonexistent/tty"), nullptr);
  EXPECT_EQ(NcursesTerminal::open("/dev/null"), nullptr) << "not a terminal";
}

}  // namespace
}  // namespace voxmere
