#include "preview/interpreter/test_support.h"

#include "preview/fonts/test_support.h"
#include "preview/interpreter/drawing.h"

namespace voxmere::preview {

namespace {

class AllPages : public PageSink {
 public:
  bool pageEnds(const Canvas& screen, int) override {
    pages.push_back(screen);
    return true;
  }
  std::vector<Canvas> pages;
};

}  // namespace

DrawnScene drawScene(const std::string& bytes, IconLibrary* icons) {
  AllPages sink;
  Interpreter interpreter(testFonts(), sink, icons);
  drawBytes(bytes, interpreter);
  return {sink.pages, interpreter.skipped()};
}

}  // namespace voxmere::preview
