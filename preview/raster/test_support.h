// What the tests of the preview's parts share: screens and PNG files as
// colours and pixel sets, files read whole, scratch folders.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "preview/raster/canvas.h"
#include "preview/raster/page_image.h"

namespace voxmere::preview {

// Pixels as (x, y) sets, so that a drawing can be compared with its shape.
using Points = std::set<std::pair<int, int>>;
Points pixelsOf(const Canvas& canvas, uint8_t colour);
Points rectangle(const Rect& r);  // every pixel of r, edges included

// An image as colours, row by row.
struct RgbImage {
  int width = 0, height = 0;
  std::vector<Rgb> pixels;
  bool operator==(const RgbImage&) const = default;
};

RgbImage screenColours(const Canvas& screen);
RgbImage pageColours(const PageImage& page);
// Decodes any PNG; empty with `error` set when it cannot.
RgbImage readPngColours(const std::string& path, std::string& error);
RgbImage decodePngColours(const std::string& bytes, std::string& error);

std::string readFile(const std::string& path);

// A fresh directory under the system's temporary one, removed by the destructor.
class ScratchDirectory {
 public:
  ScratchDirectory();
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

}  // namespace voxmere::preview
