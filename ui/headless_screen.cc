#include <cstdio>

#include "ui/screen.h"

namespace voxmere {

void HeadlessScreen::showMessageBox(const Text& message) {
  std::fwrite(message.data(), 1, message.size(), stderr);
  std::fputc('\n', stderr);
  std::fflush(stderr);
}

}  // namespace voxmere
