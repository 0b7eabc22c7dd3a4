#include "ui/key_prompt.h"

#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>

#include "runtime/interrupt.h"
#include "runtime/write_fully.h"

namespace voxmere {
namespace {

constexpr int kPollMilliseconds = 100;

// Sleeps 200 ms in all; only an interrupt signal cuts it short.
bool pauseBriefly() {
  timespec left{0, 200'000'000};
  while (::nanosleep(&left, &left) != 0) {
    if (errno != EINTR || pendingInterrupt() != 0) return false;
  }
  return true;
}

// Ctrl-Z while the prompt waits: the handler only records it, and the wait
// stops the process itself with the modes it found put back (the terminal's
// screen is already the one from before the run). Caught only from the
// default action, and only while the prompt waits.
volatile std::sig_atomic_t stopAsked = 0;
void recordStop(int) { stopAsked = 1; }

class StopsWhileWaiting {
 public:
  StopsWhileWaiting(int fd, const termios* found, const termios* quiet)
      : fd_(fd), found_(found), quiet_(quiet) {
    struct sigaction current {};
    if (found_ == nullptr || sigaction(SIGTSTP, nullptr, &current) != 0) return;
    if ((current.sa_flags & SA_SIGINFO) != 0 || current.sa_handler != SIG_DFL) return;
    struct sigaction record {};
    record.sa_handler = recordStop;
    sigemptyset(&record.sa_mask);
    record.sa_flags = SA_RESTART;
    stopAsked = 0;
    catching_ = sigaction(SIGTSTP, &record, &previous_) == 0;
  }
  // A Ctrl-Z not yet taken stops the process now, with the modes back.
  ~StopsWhileWaiting() {
    if (!catching_) return;
    sigaction(SIGTSTP, &previous_, nullptr);
    if (stopAsked) {
      stopAsked = 0;
      ::raise(SIGTSTP);
    }
  }
  StopsWhileWaiting(const StopsWhileWaiting&) = delete;
  StopsWhileWaiting& operator=(const StopsWhileWaiting&) = delete;

  void stopIfAsked() {
    if (!catching_ || !stopAsked) return;
    stopAsked = 0;
    ::tcsetattr(fd_, TCSANOW, found_);
    struct sigaction defaultAction {};
    defaultAction.sa_handler = SIG_DFL;
    sigemptyset(&defaultAction.sa_mask);
    struct sigaction ours {};
    sigaction(SIGTSTP, &defaultAction, &ours);
    ::raise(SIGTSTP);  // until fg; dropped when nobody could continue us
    sigaction(SIGTSTP, &ours, nullptr);
    ::tcsetattr(fd_, TCSANOW, quiet_);
  }

 private:
  int fd_;
  const termios* found_;
  const termios* quiet_;
  bool catching_ = false;
  struct sigaction previous_ {};
};

// -1 when interrupted or at the end of input.
int readOneKey(const KeyPromptConsole& console, StopsWhileWaiting& stops) {
  while (!console.interrupted()) {
    stops.stopIfAsked();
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

KeyPromptConsole processConsole() {
  return {STDIN_FILENO, STDOUT_FILENO, pauseBriefly, [] { return pendingInterrupt() != 0; }};
}

int runErrorKeyPrompt(const KeyPromptConsole& console) {
  if (!::isatty(console.inputFd) || !::isatty(console.outputFd)) return -1;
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
    StopsWhileWaiting stops(console.inputFd, haveModes ? &saved : nullptr, &quiet);
    if (console.pause() && !console.interrupted()) {
      ::tcflush(console.inputFd, TCIFLUSH);
      key = readOneKey(console, stops);
      ::tcflush(console.inputFd, TCIFLUSH);
    }
    if (haveModes) ::tcsetattr(console.inputFd, TCSANOW, &saved);
  }
  writeFully(console.outputFd, "\r\n");
  return key;
}

}  // namespace voxmere
