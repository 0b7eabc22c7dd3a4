#include "preview/pages/signal_hold.h"

#include <initializer_list>

namespace voxmere::preview {

void ProcessSignalHold::hold() {
  sigset_t waiting;
  sigfillset(&waiting);
  for (int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS, SIGABRT}) {
    sigdelset(&waiting, fault);
  }
  sigprocmask(SIG_BLOCK, &waiting, &before_);
}

void ProcessSignalHold::release() { sigprocmask(SIG_SETMASK, &before_, nullptr); }

}  // namespace voxmere::preview
