// A page as a PNG: 4 bits per pixel, indexed by the page's 16 colours.
#pragma once

#include <string>

#include "preview/raster/canvas.h"
#include "preview/raster/page_image.h"

namespace voxmere::preview {

// The PNG file's bytes; empty only when memory ran out.
std::string encodePng(const PageImage& page);

// The RIPscrip screen's page.
std::string encodePng(const Canvas& screen);

}  // namespace voxmere::preview
