// The end of every run: registered end actions, the screen, the exit.
#pragma once

#include <functional>

namespace voxmere {

inline constexpr int kExitNormal = 0;
inline constexpr int kExitRunError = 255;

using EndAction = std::function<void()>;

// Adds an action that endRun performs once, the most recent first.
void registerEndAction(EndAction action);

// The steps of endRun that belong to the screen and to run control. Each is
// optional; endRun calls them in this order after the end actions.
struct EndOfRunSteps {
  std::function<void()> shutDownWindows;
  // After the windows are down: notices for the sysop on standard error.
  std::function<void()> afterWindows;
  // Only after a run-time error: the key prompt (it decides itself whether
  // the console is interactive).
  std::function<void()> errorPrompt;
};
void setEndOfRunSteps(EndOfRunSteps steps);

// Takes the windows down at once (a run-time error does this before its
// report, so the report stays readable); endRun then skips that step.
void shutDownWindowsNow();

// Performs the end actions and the steps above, then ends the process with
// `exitCode`.
[[noreturn]] void endRun(int exitCode, bool runError);

// How the process finally ends. Tests replace it with one that throws
// RunEnded so a whole run can be driven inside a test.
using ProcessExit = void (*)(int exitCode);
void setProcessExit(ProcessExit exitFunction);

struct RunEnded {
  int exitCode;
};

// Forgets every registered action and step (tests run many runs in one process).
void resetEndOfRun();

}  // namespace voxmere
