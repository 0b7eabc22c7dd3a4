#include "ui/terminal_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstddef>

namespace voxmere {
namespace {

// What a crash signal puts back before the program dies: kept in plain
// memory so that the handler only calls async-signal-safe functions.
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};
constexpr size_t kCrashSignalCount = sizeof kCrashSignals / sizeof kCrashSignals[0];

struct CrashRestore {
  volatile std::sig_atomic_t armed = 0;
  volatile std::sig_atomic_t held = 0;
  int fd = -1;
  termios foundModes{};
  char bytes[512]{};
  size_t size = 0;
  struct sigaction previous[kCrashSignalCount] {};
};
CrashRestore crashRestore;

void restoreAfterCrash(int signalNumber, siginfo_t* info, void*) {
  if (crashRestore.armed && !crashRestore.held) {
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

volatile std::sig_atomic_t resizePending = 0;
struct sigaction resizeActionFound {};
void recordResize(int) { resizePending = 1; }

volatile std::sig_atomic_t stopAsked = 0;
struct sigaction stopActionFound {};
void recordStop(int) { stopAsked = 1; }

// Stops the process as the default action would, until fg or bg. The
// signal is dropped when no shell could continue the process (an orphaned
// process group), and then this returns at once.
void stopWithDefaultAction() {
  struct sigaction defaultAction {};
  defaultAction.sa_handler = SIG_DFL;
  sigemptyset(&defaultAction.sa_mask);
  struct sigaction ours {};
  sigaction(SIGTSTP, &defaultAction, &ours);
  ::raise(SIGTSTP);
  sigaction(SIGTSTP, &ours, nullptr);
}

}  // namespace

void armCrashRestore(int fd, const termios& found, std::string_view bytes) {
  crashRestore.fd = fd;
  crashRestore.foundModes = found;
  crashRestore.size = std::min(bytes.size(), sizeof crashRestore.bytes);
  bytes.copy(crashRestore.bytes, crashRestore.size);
  struct sigaction action {};
  action.sa_sigaction = restoreAfterCrash;
  action.sa_flags = SA_SIGINFO;
  sigemptyset(&action.sa_mask);
  for (size_t i = 0; i < kCrashSignalCount; ++i) {
    sigaction(kCrashSignals[i], &action, &crashRestore.previous[i]);
  }
  crashRestore.held = 0;
  crashRestore.armed = 1;
}

void disarmCrashRestore() {
  if (!crashRestore.armed) return;
  crashRestore.armed = 0;
  for (size_t i = 0; i < kCrashSignalCount; ++i) {
    sigaction(kCrashSignals[i], &crashRestore.previous[i], nullptr);
  }
}

void holdCrashRestore(bool held) { crashRestore.held = held ? 1 : 0; }

SizeChanges::SizeChanges() {
  struct sigaction record {};
  record.sa_handler = recordResize;
  sigemptyset(&record.sa_mask);
  record.sa_flags = SA_RESTART;
  resizePending = 0;
  sigaction(SIGWINCH, &record, &resizeActionFound);
}

SizeChanges::~SizeChanges() { sigaction(SIGWINCH, &resizeActionFound, nullptr); }

bool SizeChanges::take() {
  if (!resizePending) return false;
  resizePending = 0;
  return true;
}

void SizeChanges::ask() { resizePending = 1; }

SafePointStops::SafePointStops() {
  struct sigaction found {};
  if (sigaction(SIGTSTP, nullptr, &found) != 0) return;
  if ((found.sa_flags & SA_SIGINFO) != 0 || found.sa_handler != SIG_DFL) return;
  struct sigaction record {};
  record.sa_handler = recordStop;
  sigemptyset(&record.sa_mask);
  record.sa_flags = SA_RESTART;
  stopAsked = 0;
  catching_ = sigaction(SIGTSTP, &record, &stopActionFound) == 0;
}

SafePointStops::~SafePointStops() {
  if (!catching_) return;
  sigaction(SIGTSTP, &stopActionFound, nullptr);
  if (stopAsked) {
    stopAsked = 0;
    ::raise(SIGTSTP);
  }
}

bool SafePointStops::stopIfAsked(const std::function<void()>& leave,
                                 const std::function<void()>& comeBack) {
  if (!catching_ || !stopAsked) return false;
  stopAsked = 0;
  leave();
  stopWithDefaultAction();
  comeBack();
  return true;
}

bool inTheForeground(int fd) {
  const pid_t foreground = ::tcgetpgrp(fd);
  return foreground < 0 || foreground == ::getpgrp();
}

bool startedInTheBackground() {
  int fd = ::open("/dev/tty", O_RDONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;  // no controlling terminal to be stopped by
  const pid_t foreground = ::tcgetpgrp(fd);
  ::close(fd);
  return foreground != ::getpgrp();
}

void keepLinesFromTheBackground() { ::signal(SIGTTOU, SIG_IGN); }

bool backInTheForeground(int fd) {
  if (inTheForeground(fd)) return true;
  keepLinesFromTheBackground();
  return false;
}

}  // namespace voxmere
