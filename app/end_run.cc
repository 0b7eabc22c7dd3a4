#include "app/end_run.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

namespace voxmere {
namespace {

std::vector<EndAction>& endActions() {
  static std::vector<EndAction> actions;
  return actions;
}

EndOfRunSteps& steps() {
  static EndOfRunSteps endSteps;
  return endSteps;
}

bool windowsDown = false;

void exitProcess(int exitCode) {
  std::fflush(stdout);
  std::fflush(stderr);
  _exit(exitCode);
}

ProcessExit processExit = exitProcess;

// Takes a step out before running it, so a failure inside it that ends the
// run again does not repeat it.
void runOnce(std::function<void()>& step) {
  if (!step) return;
  auto current = std::exchange(step, nullptr);
  current();
}

}  // namespace

void registerEndAction(EndAction action) { endActions().push_back(std::move(action)); }

void setEndOfRunSteps(EndOfRunSteps endSteps) {
  steps() = std::move(endSteps);
  windowsDown = false;
}

void shutDownWindowsNow() {
  windowsDown = true;
  runOnce(steps().shutDownWindows);
}

void endRun(int exitCode, bool runError) {
  auto& actions = endActions();
  while (!actions.empty()) {
    EndAction action = std::move(actions.back());
    actions.pop_back();
    action();
  }
  if (!windowsDown) shutDownWindowsNow();
  runOnce(steps().afterWindows);
  if (runError) runOnce(steps().errorPrompt);
  processExit(exitCode);
  std::abort();  // a process exit that returned
}

void setProcessExit(ProcessExit exitFunction) {
  processExit = exitFunction ? exitFunction : exitProcess;
}

void resetEndOfRun() {
  endActions().clear();
  steps() = {};
  windowsDown = false;
}

}  // namespace voxmere
