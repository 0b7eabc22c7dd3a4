// What the preview's tests share: the installed fonts, test data, and
// screens and PNG files as colours.
#pragma once

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "preview/canvas.h"
#include "preview/font_files.h"
#include "preview/icon_library.h"
#include "preview/page_image.h"
#include "preview/signal_hold.h"

namespace voxmere::preview {

// The Debian fonts, loaded once; a test using them fails when they are missing.
const Fonts& testFonts();
const CellFont& testCellFont();

std::string readFile(const std::string& path);

// The eight rows of the console font's glyph for `character`, found in the
// font file by this test code itself; all zero when the file has none.
std::array<uint8_t, 8> consoleFontRows(char32_t character);
// The same, 16 rows, from the font of a text display file's cells.
std::array<uint8_t, 16> cellFontRows(char32_t character);
std::string testDataPath(const std::string& name);

// A scene drawn to its end: every page, and the skipped line.
struct DrawnScene {
  std::vector<Canvas> pages;
  std::string skipped;
  const Canvas& last() const { return pages.back(); }
};
DrawnScene drawScene(const std::string& bytes, IconLibrary* icons = nullptr);

// The bytes of a width x height icon file of one colour, built byte by byte
// in the layout an icon file has.
std::string iconFileOf(int width, int height, int colour);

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
