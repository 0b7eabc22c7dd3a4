// The key prompt after a run-time error, on standard input and output.
#pragma once

#include <functional>

namespace voxmere {

inline constexpr char kKeyPromptText[] = "Press any key to return to system";

struct KeyPromptConsole {
  int inputFd = 0;
  int outputFd = 1;
  // The short wait before typed-ahead keys are dropped; false when a signal
  // cut it short.
  std::function<bool()> pause;
  // True once a signal asks the run to stop: the prompt stops waiting.
  std::function<bool()> interrupted;
};

// The console of this process: fds 0 and 1, a 200 ms pause, the run's
// interrupt signals.
KeyPromptConsole processConsole();

// When input and output are both terminals: CR LF and the prompt, the
// pause, typed-ahead keys dropped, one key read without echo, the keys
// still pending dropped, CR LF. Returns the key's first byte, or -1 when no
// key was read (not a terminal, interrupted, end of input).
int runErrorKeyPrompt(const KeyPromptConsole& console);

}  // namespace voxmere
