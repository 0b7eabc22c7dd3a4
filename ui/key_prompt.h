// The key prompt after a run-time error, on standard input and output.
#pragma once

#include <functional>

#include "runtime/interrupt.h"

namespace voxmere {

inline constexpr char kKeyPromptText[] = "Press any key to return to system";

struct KeyPromptConsole {
  int inputFd;
  int outputFd;
  // The short wait before typed-ahead keys are dropped; false when a signal
  // cut it short.
  std::function<bool()> pause;
  // Once a signal asks the run to stop, the prompt stops waiting.
  const Interrupts& interrupts;
};

// The console of this process: fds 0 and 1, a 200 ms pause that a signal
// asking the run to stop cuts short.
KeyPromptConsole processConsole(const Interrupts& interrupts);

// When input and output are both terminals: CR LF and the prompt, the
// pause, typed-ahead keys dropped, one key read without echo, the keys
// still pending dropped, CR LF. Returns the key's first byte, or -1 when no
// key was read (not a terminal, interrupted, end of input).
int runErrorKeyPrompt(const KeyPromptConsole& console);

}  // namespace voxmere
