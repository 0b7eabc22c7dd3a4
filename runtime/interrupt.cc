#include "runtime/interrupt.h"

#include <signal.h>

#include <csignal>
#include <vector>

namespace voxmere {
namespace {

volatile std::sig_atomic_t pendingSignal = 0;

void recordSignal(int signalNumber) { pendingSignal = signalNumber; }

std::vector<int> endingSignals() {
  std::vector<int> signals = {SIGHUP,  SIGINT,    SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2,
                              SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGIO};
#ifdef SIGPWR
  signals.push_back(SIGPWR);
#endif
#ifdef SIGSTKFLT
  signals.push_back(SIGSTKFLT);
#endif
  for (int realTime = SIGRTMIN; realTime <= SIGRTMAX; ++realTime) signals.push_back(realTime);
  return signals;
}

}  // namespace

void installInterruptHandlers() {
  struct sigaction record {};
  record.sa_handler = recordSignal;
  sigemptyset(&record.sa_mask);
  record.sa_flags = 0;  // no SA_RESTART: a blocked wait returns at once
  for (int signalNumber : endingSignals()) {
    struct sigaction found {};
    if (sigaction(signalNumber, nullptr, &found) == 0 && found.sa_handler == SIG_IGN) continue;
    sigaction(signalNumber, &record, nullptr);
  }
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, nullptr);
  sigaction(SIGXFSZ, &ignore, nullptr);
}

void Interrupts::stopIfInterrupted() const {
  if (int signalNumber = pending(); signalNumber != 0) throw RunInterrupted{signalNumber};
}

int ProcessInterrupts::pending() const { return pendingSignal; }

}  // namespace voxmere
