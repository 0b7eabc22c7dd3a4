#include "runtime/write_fully.h"
#include "ui/screen.h"

namespace voxmere {

void HeadlessScreen::showMessageBox(const Text& message, std::string_view lineDetail) {
  std::string line = "voxmere: " + message;
  if (!lineDetail.empty()) line.append(" ").append(lineDetail);
  writeFully(messageFd_, line + "\n");
}

}  // namespace voxmere
