#include "ui/key_prompt.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <string>
#include <thread>

#include "runtime/scripted_interrupts.h"

namespace voxmere {
namespace {

// A pseudo-terminal: the prompt's side is the slave, the test types and
// reads the screen on the master.
class PseudoTerminal {
 public:
  PseudoTerminal() {
    termios modes{};
    cfmakeraw(&modes);
    modes.c_lflag |= ICANON | ECHO | ISIG;
    modes.c_oflag &= static_cast<tcflag_t>(~OPOST);
    EXPECT_EQ(::openpty(&master_, &slave_, nullptr, &modes, nullptr), 0);
  }
  ~PseudoTerminal() {
    ::close(master_);
    ::close(slave_);
  }
  int slave() const { return slave_; }
  void type(char key) const { EXPECT_EQ(::write(master_, &key, 1), 1); }
  // Everything the prompt's side wrote so far.
  std::string screen() const {
    std::string text;
    pollfd readable{master_, POLLIN, 0};
    while (::poll(&readable, 1, 100) > 0) {
      char buffer[256];
      ssize_t count = ::read(master_, buffer, sizeof buffer);
      if (count <= 0) break;
      text.append(buffer, static_cast<size_t>(count));
    }
    return text;
  }
  // Waits until typed input has reached the prompt's side.
  bool inputArrived() const {
    pollfd readable{slave_, POLLIN, 0};
    return ::poll(&readable, 1, 10000) == 1;
  }

 private:
  int master_ = -1;
  int slave_ = -1;
};

constexpr char kShown[] = "\r\nPress any key to return to system\r\n";

TEST(KeyPrompt, KeyTypedDuringThePauseIsDroppedAndAFreshOneIsTaken) {
  PseudoTerminal terminal;
  std::atomic<bool> paused = false;
  const ScriptedInterrupts noSignal;
  KeyPromptConsole console{terminal.slave(), terminal.slave(),
                           [&] {
                             terminal.type('a');
                             return paused = terminal.inputArrived();
                           },
                           noSignal};
  std::atomic<bool> done = false;
  int key = 0;
  std::thread prompt([&] {
    key = runErrorKeyPrompt(console);
    done = true;
  });
  // Keys typed before the drop are lost too: type until one is taken.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done && std::chrono::steady_clock::now() < deadline) {
    if (paused) terminal.type('b');
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  if (!done) terminal.type('\n');  // let a failing prompt go
  prompt.join();
  EXPECT_EQ(key, 'b');
  EXPECT_EQ(terminal.screen().substr(0, sizeof kShown - 1), kShown) << "nothing echoed";

  termios after;
  ASSERT_EQ(::tcgetattr(terminal.slave(), &after), 0);
  EXPECT_TRUE(after.c_lflag & ECHO) << "echo must be back";
  EXPECT_TRUE(after.c_lflag & ICANON) << "line mode must be back";
}

TEST(KeyPrompt, InterruptStopsTheWait) {
  PseudoTerminal terminal;
  int asked = 0;
  const ScriptedInterrupts afterThreeQuestions([&] { return ++asked > 3 ? SIGTERM : 0; });
  KeyPromptConsole console{terminal.slave(), terminal.slave(), [] { return true; },
                           afterThreeQuestions};
  EXPECT_EQ(runErrorKeyPrompt(console), -1);
  EXPECT_EQ(terminal.screen(), kShown);
}

TEST(KeyPrompt, NotShownUnlessInputAndOutputAreTerminals) {
  PseudoTerminal terminal;
  int pipeFds[2];
  ASSERT_EQ(::pipe(pipeFds), 0);
  bool paused = false;
  auto pause = [&] { return paused = true; };
  const ScriptedInterrupts never;
  EXPECT_EQ(runErrorKeyPrompt({pipeFds[0], terminal.slave(), pause, never}), -1);
  EXPECT_EQ(runErrorKeyPrompt({terminal.slave(), pipeFds[1], pause, never}), -1);
  EXPECT_FALSE(paused);
  EXPECT_EQ(terminal.screen(), "");
  ::close(pipeFds[0]);
  ::close(pipeFds[1]);
}

}  // namespace
}  // namespace voxmere
