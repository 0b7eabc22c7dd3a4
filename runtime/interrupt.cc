#include "runtime/interrupt.h"

#include <signal.h>

#include <csignal>
#include <initializer_list>

namespace voxmere {
namespace {

volatile std::sig_atomic_t pendingSignal = 0;

void recordSignal(int signalNumber) { pendingSignal = signalNumber; }

}  // namespace

void installInterruptHandlers() {
  struct sigaction action {};
  action.sa_handler = recordSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a blocked key read returns at once
  for (int signalNumber : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    sigaction(signalNumber, &action, nullptr);
  }
}

int pendingInterrupt() { return pendingSignal; }

void stopIfInterrupted() {
  if (int signalNumber = pendingSignal; signalNumber != 0) throw RunInterrupted{signalNumber};
}

}  // namespace voxmere
