// Ctrl-C and the other terminating signals end a run at the next safe point.
#pragma once

namespace voxmere {

// SIGINT, SIGTERM, SIGHUP and SIGQUIT only record that they came; the run
// looks at that between log lines and while it waits for a key.
void installInterruptHandlers();

// The signal that asked the run to stop, or 0.
int pendingInterrupt();

// What stopIfInterrupted throws: the run ends with exit code 128 + signal,
// closing its files and restoring the screen on the way.
struct RunInterrupted {
  int signal;
};

// Throws RunInterrupted when a signal asked the run to stop.
void stopIfInterrupted();

}  // namespace voxmere
