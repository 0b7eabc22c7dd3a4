#include "ui/screen.h"

namespace voxmere {

// The terminal screen is not built yet: every run is headless.
std::unique_ptr<Screen> openScreen() { return std::make_unique<HeadlessScreen>(); }

}  // namespace voxmere
