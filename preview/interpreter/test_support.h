// Scenes drawn through the whole interpreter, for the tests of the rooms.
#pragma once

#include <string>
#include <vector>

#include "preview/icons/icon_library.h"
#include "preview/raster/canvas.h"

namespace voxmere::preview {

// A scene drawn to its end: every page, and the skipped line.
struct DrawnScene {
  std::vector<Canvas> pages;
  std::string skipped;
  const Canvas& last() const { return pages.back(); }
};
DrawnScene drawScene(const std::string& bytes, IconLibrary* icons = nullptr);

}  // namespace voxmere::preview
