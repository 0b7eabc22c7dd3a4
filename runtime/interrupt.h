// The signals that end a run, at the next safe point.
#pragma once

namespace voxmere {

// The signals whose default is to end the process (SIGHUP, SIGINT, SIGQUIT,
// SIGTERM, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGIO,
// SIGPWR, SIGSTKFLT, the real-time signals) only record that they came; the
// run looks at that between log lines and while it waits for a lock or a
// key. A signal that was ignored when the program started stays ignored.
// SIGPIPE and SIGXFSZ are ignored, so their errors come back from the write.
void installInterruptHandlers();

// The signal that asked the run to stop, or 0.
int pendingInterrupt();

// What stopIfInterrupted throws: the run ends with exit code 128 + signal,
// leaving the folder as it was and restoring the screen on the way.
struct RunInterrupted {
  int signal;
};

// Throws RunInterrupted when a signal asked the run to stop.
void stopIfInterrupted();

}  // namespace voxmere
