// What the program's tests share: the golden test data and a signal hold
// that counts.
#pragma once

#include <string>

#include "preview/pages/signal_hold.h"

namespace voxmere::preview {

std::string testDataPath(const std::string& name);

// Signals that never wait, and a count of how often they would have, and
// whether they do now.
class CountingSignalHold : public SignalHold {
 public:
  void hold() override {
    ++holds;
    held = true;
  }
  void release() override { held = false; }
  int holds = 0;
  bool held = false;
};

}  // namespace voxmere::preview
