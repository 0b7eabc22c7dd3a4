#include "ui/key_prompt.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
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

// -1 when interrupted or at the end of input.
int readOneKey(const KeyPromptConsole& console) {
  while (!console.interrupted()) {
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
  termios saved;
  const bool haveModes = ::tcgetattr(console.inputFd, &saved) == 0;
  if (haveModes) {
    termios quiet = saved;
    quiet.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    quiet.c_cc[VMIN] = 1;
    quiet.c_cc[VTIME] = 0;
    ::tcsetattr(console.inputFd, TCSANOW, &quiet);
  }
  writeFully(console.outputFd, "\r\n");
  writeFully(console.outputFd, kKeyPromptText);
  int key = -1;
  if (console.pause() && !console.interrupted()) {
    ::tcflush(console.inputFd, TCIFLUSH);
    key = readOneKey(console);
    ::tcflush(console.inputFd, TCIFLUSH);
  }
  if (haveModes) ::tcsetattr(console.inputFd, TCSANOW, &saved);
  writeFully(console.outputFd, "\r\n");
  return key;
}

}  // namespace voxmere
