// The signals that end a run, and the one question through which the run
// asks for them.
#pragma once

namespace voxmere {

// The signals whose default is to end the process (SIGHUP, SIGINT, SIGQUIT,
// SIGTERM, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGIO,
// SIGPWR, SIGSTKFLT, the real-time signals) only record that they came, and
// cut a wait short (no SA_RESTART): the run asks ProcessInterrupts between
// log lines and whenever a wait was cut short. A signal that was ignored
// when the program started stays ignored. SIGPIPE and SIGXFSZ are ignored,
// so their errors come back from the write.
void installInterruptHandlers();

// What stopIfInterrupted throws: the run ends with exit code 128 + signal,
// leaving the folder as it was and restoring the screen on the way.
struct RunInterrupted {
  int signal;
};

// Whether a signal asked the run to stop. Passed in, as the file system
// and the terminal are, to everything that asks: the log's reader, each
// wait (a read or an open that blocks, the folder's lock, a message box,
// the key prompt) and the run itself. main passes ProcessInterrupts.
class Interrupts {
 public:
  virtual ~Interrupts() = default;
  // The signal that asked the run to stop, or 0.
  virtual int pending() const = 0;
  // Throws RunInterrupted when a signal asked the run to stop.
  void stopIfInterrupted() const;
};

// What installInterruptHandlers' handlers recorded in this process.
class ProcessInterrupts final : public Interrupts {
 public:
  int pending() const override;
};

}  // namespace voxmere
