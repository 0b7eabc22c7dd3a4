// preview_page_timing FILE: draws every page of a RIPscrip file and encodes
// each as PNG in memory, timing the drawing and the encoding apart. Prints
// "pages N draw_seconds D encode_seconds E png_bytes B draw_median_seconds M",
// M the median of the pages' drawing times.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "preview/interpreter/drawing.h"
#include "preview/pages/png_writer.h"
#include "runtime/interrupt.h"
#include "runtime/posix_file_system.h"

namespace {

using Clock = std::chrono::steady_clock;

class TimedPages : public voxmere::preview::PageSink {
 public:
  bool pageEnds(const voxmere::preview::Canvas& screen, int) override {
    Clock::time_point start = Clock::now();
    drawing.push_back(start - pageStart);
    bytes += voxmere::preview::encodePng(screen).size();
    pageStart = Clock::now();
    encoding += pageStart - start;
    return true;
  }
  double medianDrawingSeconds() {
    if (drawing.empty()) return 0;
    std::nth_element(drawing.begin(), drawing.begin() + drawing.size() / 2, drawing.end());
    return std::chrono::duration<double>(drawing[drawing.size() / 2]).count();
  }
  Clock::time_point pageStart = Clock::now();
  std::vector<Clock::duration> drawing;  // each page's, from the end of the one before
  Clock::duration encoding{};
  size_t bytes = 0;
};

}  // namespace

int main(int argc, char** argv) {
  using namespace voxmere::preview;
  if (argc != 2) {
    std::fputs("usage: preview_page_timing FILE\n", stderr);
    return 2;
  }
  const voxmere::ProcessInterrupts interrupts;
  voxmere::PosixFileSystem files(interrupts);
  std::string error;
  std::optional<Fonts> fonts = loadFonts(files, debianFontFiles(), error);
  if (!fonts) {
    std::fprintf(stderr, "preview_page_timing: %s\n", error.c_str());
    return 1;
  }
  voxmere::FileResult<voxmere::FileHandle> input = files.openForReading(argv[1]);
  if (!input.ok()) {
    std::fprintf(stderr, "preview_page_timing: %s: %s\n", argv[1],
                 std::strerror(input.error.systemError));
    return 1;
  }
  TimedPages pages;
  Interpreter interpreter(*fonts, pages);
  RipDrawing drawing(interpreter);
  std::vector<char> buffer(64 * 1024);
  Clock::time_point start = Clock::now();
  pages.pageStart = start;
  voxmere::FileResult<size_t> got;
  while ((got = files.read(input.value, buffer.data(), buffer.size())).ok() && got.value > 0) {
    drawing.feed({buffer.data(), got.value});
  }
  drawing.finish();
  Clock::duration total = Clock::now() - start;
  files.close(input.value);
  if (!got.ok()) {
    std::fprintf(stderr, "preview_page_timing: %s: %s\n", argv[1],
                 std::strerror(got.error.systemError));
    return 1;
  }
  auto seconds = [](Clock::duration d) { return std::chrono::duration<double>(d).count(); };
  std::printf(
      "pages %d draw_seconds %.6f encode_seconds %.6f png_bytes %zu draw_median_seconds %.6f\n",
      interpreter.pages(), seconds(total - pages.encoding), seconds(pages.encoding), pages.bytes,
      pages.medianDrawingSeconds());
  return 0;
}
