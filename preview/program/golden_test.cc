// Whole pages against the images checked in beside their bulletins, pixel
// for pixel, and the font files those images were drawn with.
#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "preview/bbs/display_file.h"
#include "preview/fonts/test_support.h"
#include "preview/interpreter/drawing.h"
#include "preview/pages/png_writer.h"
#include "preview/program/test_support.h"
#include "preview/raster/test_support.h"

namespace voxmere::preview {
namespace {

constexpr const char* kRegenerate = "scripts/update-preview-goldens";

// Compares each page with testdata/NAME-N.png; a differing page is written
// to the build tree for a look.
class GoldenPages : public PageImageSink {
 public:
  explicit GoldenPages(std::string name) : name_(std::move(name)) {}

  bool pageEnds(const PageImage& screen, int number) override {
    std::string file = name_ + "-" + std::to_string(number) + ".png";
    std::string error;
    RgbImage golden = readPngColours(testDataPath(file), error);
    EXPECT_EQ(error, "") << file;
    RgbImage drawn = pageColours(screen);
    if (golden == drawn) return true;
    long differing = 0;
    std::string first;
    for (size_t i = 0; i < drawn.pixels.size(); ++i) {
      if (i < golden.pixels.size() && golden.pixels[i] == drawn.pixels[i]) continue;
      if (differing++ == 0) {
        first = std::to_string(i % screen.width) + "," + std::to_string(i / screen.width);
      }
    }
    std::filesystem::create_directories(VOXMERE_PREVIEW_DIFF_DIR);
    std::string drawnPath = std::string(VOXMERE_PREVIEW_DIFF_DIR) + "/" + file;
    std::ofstream(drawnPath, std::ios::binary) << encodePng(screen);
    ADD_FAILURE() << file << ": " << differing << " pixels differ, the first at " << first
                  << "; drawn now: " << drawnPath << " (" << kRegenerate
                  << " makes it the golden image)";
    return true;
  }

 private:
  std::string name_;
};

// The interpreter's screens as images.
class ScreenImages : public PageSink {
 public:
  explicit ScreenImages(PageImageSink& images) : images_(images) {}
  bool pageEnds(const Canvas& screen, int number) override {
    return images_.pageEnds(pageImage(screen), number);
  }

 private:
  PageImageSink& images_;
};

// `scene` (testdata/NAME.rip unless given) drawn: its pages are
// testdata/NAME-N.png.
void expectGoldenPages(const std::string& name, int pages, const std::string& scene = {}) {
  GoldenPages golden(name);
  ScreenImages screens(golden);
  Interpreter interpreter(testFonts(), screens);
  drawBytes(readFile(scene.empty() ? testDataPath(name + ".rip") : scene), interpreter);
  EXPECT_EQ(interpreter.pages(), pages) << name;
  EXPECT_FALSE(
      std::filesystem::exists(testDataPath(name + "-" + std::to_string(pages + 1) + ".png")));
  EXPECT_EQ(interpreter.skipped(), "") << name;
}

// The same for a text display file (testdata/NAME.bbs unless given).
void expectGoldenTextPages(const std::string& name, int pages, const std::string& skipped,
                           const std::string& file = {}) {
  GoldenPages golden(name);
  DisplayFile display(testCellFont(), golden);
  display.feed(readFile(file.empty() ? testDataPath(name + ".bbs") : file));
  display.finish();
  EXPECT_EQ(display.pages(), pages) << name;
  EXPECT_FALSE(
      std::filesystem::exists(testDataPath(name + "-" + std::to_string(pages + 1) + ".png")));
  EXPECT_EQ(display.skipped(), skipped) << name;
}

TEST(Golden, TheExampleBoardsThreePages) { expectGoldenPages("example_board", 3); }

// voxmere's own golden bulletin without rows, the one copy of it.
TEST(Golden, ABulletinWithoutRows) {
  expectGoldenPages("no_rows", 1, std::string(VOXMERE_SOURCE_DIR) + "/app/testdata/no_rows.rip");
}

// WHO.BBS's own golden file of the example board, the one copy of it.
TEST(Golden, TheExampleBoardsWhoBbs) {
  expectGoldenTextPages("example_board_text", 3, "",
                        std::string(VOXMERE_SOURCE_DIR) + "/bulletin/testdata/example_board.bbs");
}

TEST(Golden, ATextDisplayFilesCodesGlyphsAndScrolling) {
  expectGoldenTextPages("display_codes", 2,
                        "skipped 1 @USER@, 1 @1f@; fallback glyph for 2 characters");
}

TEST(Golden, TheFontFilesAreTheOnesTheImagesWereDrawnWith) {
  std::ifstream list(testDataPath("font-checksums.txt"));
  std::string line;
  int files = 0;
  while (std::getline(list, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string crc, path;
    size_t size = 0;
    fields >> crc >> size >> path;
    std::string bytes = readFile(path);
    char shown[9];
    std::snprintf(shown, sizeof shown, "%08lx",
                  crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size()));
    EXPECT_TRUE(shown == crc && bytes.size() == size)
        << path << " is not the file the golden images were drawn with (a new version of its "
        << "package?); if the changed images look right, " << kRegenerate << " renews them";
    ++files;
  }
  EXPECT_EQ(files, 6);
}

}  // namespace
}  // namespace voxmere::preview
