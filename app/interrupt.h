// Ctrl-C and the other terminating signals end a run at the next safe point.
#pragma once

namespace voxmere {

// SIGINT, SIGTERM, SIGHUP and SIGQUIT only record that they came; the run
// looks at that between log lines and while it waits for a key.
void installInterruptHandlers();

// The signal that asked the run to stop, or 0.
int pendingInterrupt();

// When a signal came: ends the run through endRun with exit code 128 + the
// signal's number, so the open files are closed and the screen restored.
void endRunIfInterrupted();

}  // namespace voxmere
