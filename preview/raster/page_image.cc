#include "preview/raster/page_image.h"

namespace voxmere::preview {

PageImage pageImage(const Canvas& screen) {
  PageImage page{kScreenWidth, kScreenHeight, screen.row(0), {}};
  for (int i = 0; i < 16; ++i) page.colours[i] = egaColour(screen.palette()[i]);
  return page;
}

}  // namespace voxmere::preview
