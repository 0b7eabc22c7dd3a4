// preview_page_timing [--fonts DIR] [--icons DIR] FILE: draws every page of a
// RIPscrip file and encodes each as PNG in memory, timing the drawing and
// the encoding apart. Prints "pages N draw_seconds D encode_seconds E
// png_bytes B draw_median_seconds M page_work_max W", M the median of the
// pages' drawing times and W the work of the page that took the most (the
// pixels it touched, as the preview's budget counts them). --fonts and
// --icons are the preview's; the scene's own folder and an ICONS folder
// beside it come after the icons given.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "preview/icons/icon_library.h"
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
    mostWork = std::max(mostWork, screen.work() - workBefore);
    workBefore = screen.work();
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
  uint64_t workBefore = 0;
  uint64_t mostWork = 0;
};

int usage() {
  std::fputs("usage: preview_page_timing [--fonts DIR] [--icons DIR] FILE\n", stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace voxmere::preview;
  std::vector<std::string> fontFolders, iconFolders;
  int at = 1;
  for (; at + 1 < argc; at += 2) {
    if (std::strcmp(argv[at], "--fonts") == 0) {
      fontFolders.emplace_back(argv[at + 1]);
    } else if (std::strcmp(argv[at], "--icons") == 0) {
      iconFolders.emplace_back(argv[at + 1]);
    } else {
      break;
    }
  }
  if (at + 1 != argc) return usage();
  const std::string path = argv[at];
  const voxmere::ProcessInterrupts interrupts;
  voxmere::PosixFileSystem files(interrupts);
  std::string error;
  std::optional<Fonts> fonts = loadFonts(files, debianFontFiles(), error);
  if (!fonts) {
    std::fprintf(stderr, "preview_page_timing: %s\n", error.c_str());
    return 1;
  }
  std::vector<std::string> problems;
  addTerminalFonts(files, fontFolders, *fonts, problems);
  for (const std::string& problem : problems) {
    std::fprintf(stderr, "preview_page_timing: %s\n", problem.c_str());
  }
  for (std::string& folder : IconLibrary::besideScene(files, path)) {
    iconFolders.push_back(std::move(folder));
  }
  IconLibrary icons(files, iconFolders);
  voxmere::FileResult<voxmere::FileHandle> input = files.openForReading(path);
  if (!input.ok()) {
    std::fprintf(stderr, "preview_page_timing: %s: %s\n", path.c_str(),
                 std::strerror(input.error.systemError));
    return 1;
  }
  TimedPages pages;
  Interpreter interpreter(*fonts, pages, &icons);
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
    std::fprintf(stderr, "preview_page_timing: %s: %s\n", path.c_str(),
                 std::strerror(got.error.systemError));
    return 1;
  }
  auto seconds = [](Clock::duration d) { return std::chrono::duration<double>(d).count(); };
  std::printf(
      "pages %d draw_seconds %.6f encode_seconds %.6f png_bytes %zu draw_median_seconds %.6f "
      "page_work_max %llu\n",
      interpreter.pages(), seconds(total - pages.encoding), seconds(pages.encoding), pages.bytes,
      pages.medianDrawingSeconds(), static_cast<unsigned long long>(pages.mostWork));
  return 0;
}
