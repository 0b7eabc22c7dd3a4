// Every signal that belongs to the terminal, in one room: the terminal put
// back before a crash ends the process, Ctrl-Z taken at a safe point, the
// record of a size change, and the rule for a run in the background. The
// signals that end a run are runtime/interrupt.h's.
#pragma once

#include <termios.h>

#include <functional>
#include <string_view>

namespace voxmere {

// While armed, a crash signal (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT,
// SIGTRAP, SIGSYS) first writes `bytes` (the first 512) to `fd` and gives it
// the modes `found`, then ends the process by that signal as it would have.
void armCrashRestore(int fd, const termios& found, std::string_view bytes);
void disarmCrashRestore();
// While held, a crash leaves the terminal alone (it is the shell's in the
// background) and still ends the process by its signal.
void holdCrashRestore(bool held);

// While one lives (one at a time), SIGWINCH only records that the terminal
// changed its size.
class SizeChanges {
 public:
  SizeChanges();
  ~SizeChanges();
  SizeChanges(const SizeChanges&) = delete;
  SizeChanges& operator=(const SizeChanges&) = delete;

  // True once after a change.
  bool take();
  // As if the size had changed: the next take() is true.
  void ask();
};

// Ctrl-Z at a safe point. While one lives (one at a time) and SIGTSTP's
// action was the default, the signal only records that it came; an ignored
// Ctrl-Z stays ignored. Curses takes SIGTSTP over only from the default
// action, so this comes first.
class SafePointStops {
 public:
  SafePointStops();
  // Gives back the action found; a Ctrl-Z not yet taken stops the process
  // now, so the terminal must already be as it was found.
  ~SafePointStops();
  SafePointStops(const SafePointStops&) = delete;
  SafePointStops& operator=(const SafePointStops&) = delete;

  // The safe point: when a Ctrl-Z came, `leave` puts the terminal as it was
  // found, the process stops as the default action would until fg or bg
  // (not at all when no shell could continue it), then `comeBack` runs.
  // True when a Ctrl-Z was taken.
  bool stopIfAsked(const std::function<void()>& leave, const std::function<void()>& comeBack);

 private:
  bool catching_ = false;
};

// Whether this process's group is the foreground group of the terminal on
// `fd`; also true for a terminal that is not the controlling one, which has
// no jobs.
bool inTheForeground(int fd);

// Started in the background of the controlling terminal (as with `&`).
bool startedInTheBackground();

// The rule for a run in the background: SIGTTOU is ignored, so that its
// lines on standard error still get out where the terminal stops background
// writers (stty tostop). Such a run never draws nor sets the terminal's
// modes: with SIGTTOU ignored, those would no longer stop it either.
void keepLinesFromTheBackground();

// After a stop: whether fg, not bg, continued the process. Continued in the
// background, it keeps the rule above from then on.
bool backInTheForeground(int fd);

}  // namespace voxmere
