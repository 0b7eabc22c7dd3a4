#include "runtime/write_fully.h"
#include "ui/screen.h"

namespace voxmere {

void HeadlessScreen::showMessageBox(const Text& message) {
  writeFully(messageFd_, "voxmere: " + message + "\n");
}

}  // namespace voxmere
