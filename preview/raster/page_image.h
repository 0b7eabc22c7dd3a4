// A finished page as its PNG file holds it: any size, 16 colours.
#pragma once

#include <array>
#include <cstdint>

#include "preview/raster/canvas.h"
#include "preview/raster/palette.h"

namespace voxmere::preview {

// Palette indexes row by row from the top-left pixel, and the colour each
// of the 16 indexes shows. The pixels belong to the screen it was taken of.
struct PageImage {
  int width = 0, height = 0;
  const uint8_t* pixels = nullptr;
  std::array<Rgb, 16> colours{};
  const uint8_t* row(int y) const { return pixels + static_cast<long>(y) * width; }
};

// The RIPscrip screen as it shows: its pixels in its palette's colours.
PageImage pageImage(const Canvas& screen);

// Where finished pages go.
class PageImageSink {
 public:
  virtual ~PageImageSink() = default;
  // Whether page `number` is wanted at all: a drawing need not make the
  // image of a page that is not, nor hand it over.
  virtual bool wantsPage(int /*number*/) const { return true; }
  // Whether any page from `number` on is wanted: when none is, the drawing
  // stops before that page.
  virtual bool wantsPagesFrom(int /*number*/) const { return true; }
  // Page `number` (from 1) has ended as `page`; false stops the drawing.
  virtual bool pageEnds(const PageImage& page, int number) = 0;
};

}  // namespace voxmere::preview
