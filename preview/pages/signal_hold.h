// Signals that would end the program wait while a page's temporary file
// exists, so that none can leave one behind.
#pragma once

#include <signal.h>

namespace voxmere::preview {

class SignalHold {
 public:
  virtual ~SignalHold() = default;
  // From now on, signals wait.
  virtual void hold() = 0;
  // The signals that came meanwhile take effect now: one whose action is to
  // end the process ends it here.
  virtual void release() = 0;
};

// The process's own: while held, every signal is blocked but those that a
// fault of the program raises (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP,
// SIGSYS, SIGABRT), which cannot wait. SIGKILL cannot be blocked.
class ProcessSignalHold final : public SignalHold {
 public:
  void hold() override;
  void release() override;

 private:
  sigset_t before_{};
};

}  // namespace voxmere::preview
