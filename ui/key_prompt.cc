#include "ui/key_prompt.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <optional>

#include "runtime/interrupt.h"
#include "runtime/write_fully.h"
#include "ui/terminal_signals.h"

namespace voxmere {
namespace {

constexpr int kPollMilliseconds = 100;

// Sleeps 200 ms in all; only an interrupt signal cuts it short.
bool pauseBriefly(const Interrupts& interrupts) {
  timespec left{0, 200'000'000};
  while (::nanosleep(&left, &left) != 0) {
    if (errno != EINTR || interrupts.pending() != 0) return false;
  }
  return true;
}

// Ctrl-Z while the prompt waits: the handler only records it, and the wait
// stops the process itself with the modes it found put back (the terminal's
// screen is already the one from before the run). Taken only while the
// prompt waits. Continued in the background, the prompt takes no key: the
// terminal and its modes are the shell's.
class StopsWhileWaiting {
 public:
  StopsWhileWaiting(int fd, const termios& found, const termios& quiet)
      : fd_(fd), found_(found), quiet_(quiet) {}

  void stopIfAsked() {
    stops_.stopIfAsked([this] { ::tcsetattr(fd_, TCSANOW, &found_); },
                       [this] {
                         background_ = !backInTheForeground(fd_);
                         if (!background_) ::tcsetattr(fd_, TCSANOW, &quiet_);
                       });
  }
  bool inTheBackground() const { return background_; }

 private:
  int fd_;
  const termios& found_;
  const termios& quiet_;
  SafePointStops stops_;
  bool background_ = false;
};

// -1 when interrupted, continued in the background or at the end of input.
int readOneKey(const KeyPromptConsole& console, StopsWhileWaiting* stops) {
  while (console.interrupts.pending() == 0) {
    if (stops != nullptr) {
      stops->stopIfAsked();
      if (stops->inTheBackground()) return -1;
    }
    pollfd input{console.inputFd, POLLIN, 0};
    int ready = ::poll(&input, 1, kPollMilliseconds);
    if (ready < 0 && errno != EINTR) return -1;
    if (ready <= 0) continue;
    unsigned char byte;
    ssize_t count = ::read(console.inputFd, &byte, 1);
    if (count == 1) return byte;
    if (count == 0 || errno != EINTR) return -1;
  }
  return -1;
}

}  // namespace

KeyPromptConsole processConsole(const Interrupts& interrupts) {
  return {STDIN_FILENO, STDOUT_FILENO, [&interrupts] { return pauseBriefly(interrupts); },
          interrupts};
}

int runErrorKeyPrompt(const KeyPromptConsole& console) {
  if (!::isatty(console.inputFd) || !::isatty(console.outputFd)) return -1;
  // A run in the background takes no key: the terminal is the shell's.
  if (!inTheForeground(console.inputFd)) return -1;
  // Echo goes off first, so a key typed from now on is never shown.
  termios saved{};
  termios quiet{};
  const bool haveModes = ::tcgetattr(console.inputFd, &saved) == 0;
  if (haveModes) {
    quiet = saved;
    quiet.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    quiet.c_cc[VMIN] = 1;
    quiet.c_cc[VTIME] = 0;
    ::tcsetattr(console.inputFd, TCSANOW, &quiet);
  }
  writeFully(console.outputFd, "\r\n");
  writeFully(console.outputFd, kKeyPromptText);
  int key = -1;
  {
    // Without the modes there is nothing to put back for a stop.
    std::optional<StopsWhileWaiting> stops;
    if (haveModes) stops.emplace(console.inputFd, saved, quiet);
    // Continued in the background, the keys typed are the shell's and the
    // modes already as found.
    const auto inTheBackground = [&] { return stops && stops->inTheBackground(); };
    if (console.pause() && console.interrupts.pending() == 0) {
      ::tcflush(console.inputFd, TCIFLUSH);
      key = readOneKey(console, stops ? &*stops : nullptr);
      if (!inTheBackground()) ::tcflush(console.inputFd, TCIFLUSH);
    }
    if (haveModes && !inTheBackground()) ::tcsetattr(console.inputFd, TCSANOW, &saved);
  }
  writeFully(console.outputFd, "\r\n");
  return key;
}

}  // namespace voxmere
