// Arbitrary bytes as a RIPscrip file, through the preview's line reader,
// interpreter and PNG writer, with a few icons at hand (one broken): no
// crash, no leak, pages in order and no more than the pauses allow. The
// first and the last page hold only the 16 palette entries and encode as
// 640x350 4-bit indexed PNGs; the skipped line is one printable line. The
// work an input causes (pixels set or tried, flood fills, Bezier segments
// and pastes among them) grows no faster than the input.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "fuzz/property.h"
#include "preview/interpreter/drawing.h"
#include "preview/pages/png_writer.h"
#include "runtime/memory_file_system.h"
#include "runtime/posix_file_system.h"
#include "runtime/scripted_interrupts.h"

namespace {

using namespace voxmere::preview;
using voxmere::fuzz::propertyFailed;

const Fonts& fonts() {
  static const Fonts loaded = [] {
    const voxmere::ScriptedInterrupts noSignal;
    voxmere::PosixFileSystem files(noSignal);
    std::string error;
    std::optional<Fonts> fonts = loadFonts(files, debianFontFiles(), error);
    if (!fonts) propertyFailed("fonts: " + error);
    return *fonts;
  }();
  return loaded;
}

// The icons a scene may name: a 3x2 one in colours 9 and 14, a full
// screen's, and one whose header promises more than the file holds.
voxmere::MemoryFileSystem& iconFiles() {
  static voxmere::MemoryFileSystem files = [] {
    voxmere::MemoryFileSystem made;
    made.addFile("A.ICN", std::string("\x02\x00\x01\x00\xA0\x00\xA0\x80\xA0\x00\x60\x80", 12));
    made.addFile("BIG.ICN", std::string("\x7F\x02\x5D\x01", 4) + std::string(350 * 4 * 80, '\x5A'));
    made.addFile("BAD.ICN", std::string("\x10\x00\x10\x00\xFF", 5));
    return made;
  }();
  return files;
}

// The most work one byte of input can cause: a Bezier curve of 1,295 thick
// segments across the screen, in 19 bytes; and a fixed allowance.
constexpr uint64_t kWorkPerByte = 400'000;
constexpr uint64_t kWorkAllowance = 2'000'000;

uint32_t bigEndian(const std::string& bytes, size_t at) {
  auto b = [&](size_t i) { return static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + i])); };
  return b(0) << 24 | b(1) << 16 | b(2) << 8 | b(3);
}

void checkPng(const Canvas& screen) {
  std::string png = encodePng(screen);
  if (png.size() < 33 || png.compare(0, 8, "\x89PNG\r\n\x1A\n") != 0 ||
      png.compare(12, 4, "IHDR") != 0 || bigEndian(png, 16) != 640 || bigEndian(png, 20) != 350 ||
      png[24] != 4 || png[25] != 3) {
    propertyFailed("the page is not a 640x350 4-bit indexed PNG");
  }
}

void checkPage(const Canvas& screen) {
  // Eight pixels at a time: no index may reach 16.
  uint64_t bits = 0;
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; x += 8) {
      uint64_t eight;
      std::memcpy(&eight, screen.row(y) + x, sizeof eight);
      bits |= eight;
    }
  }
  if (bits & 0xF0F0F0F0F0F0F0F0u) propertyFailed("a pixel outside the palette");
  for (uint8_t ega : screen.palette()) {
    if (ega > 63) propertyFailed("a palette entry outside the EGA's 64 colours");
  }
  checkPng(screen);
}

class CheckedPages : public PageSink {
 public:
  bool pageEnds(const Canvas& screen, int number) override {
    if (number != ++pages) propertyFailed("pages out of order");
    if (number == 1) checkPage(screen);
    return true;
  }
  int pages = 0;
};

size_t count(std::string_view bytes, std::string_view what) {
  size_t found = 0;
  for (size_t at = bytes.find(what); at != std::string_view::npos; at = bytes.find(what, at + 1)) {
    ++found;
  }
  return found;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  CheckedPages pages;
  IconLibrary icons(iconFiles(), {"."});
  Interpreter interpreter(fonts(), pages, &icons);
  drawBytes(bytes, interpreter);
  if (interpreter.screen().work() > kWorkPerByte * size + kWorkAllowance) {
    propertyFailed("more work than the input's size allows");
  }
  if (pages.pages < 1 || pages.pages != interpreter.pages())
    propertyFailed("no page or a lost one");
  if (static_cast<size_t>(pages.pages) > count(bytes, "@PAUSE@") + 1) {
    propertyFailed("more pages than pauses");
  }
  // Nothing is drawn after the last page ends: the screen is that page.
  if (pages.pages > 1) checkPage(interpreter.screen());
  for (char c : interpreter.skipped()) {
    if (c < 0x20 || c > 0x7E) propertyFailed("the skipped line is not printable");
  }
  return 0;
}
