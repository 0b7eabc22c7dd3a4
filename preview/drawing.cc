#include "preview/drawing.h"

#include <cerrno>
#include <vector>

namespace voxmere::preview {

bool drawStream(std::FILE* input, Interpreter& interpreter, int& readError) {
  LineReader reader(kLongestLine);
  bool going = true;
  auto onLine = [&](const Line& line) {
    if (going) going = interpreter.line(line);
  };
  std::vector<char> buffer(64 * 1024);
  while (going && !reader.ended()) {
    size_t got = std::fread(buffer.data(), 1, buffer.size(), input);
    if (got == 0) break;
    reader.feed({buffer.data(), got}, onLine);
  }
  if (std::ferror(input)) {
    readError = errno;
    return false;
  }
  if (going) {
    reader.finish(onLine);
    if (going) interpreter.finish();
  }
  return true;
}

void drawBytes(std::string_view bytes, Interpreter& interpreter) {
  LineReader reader(kLongestLine);
  bool going = true;
  auto onLine = [&](const Line& line) {
    if (going) going = interpreter.line(line);
  };
  reader.feed(bytes, onLine);
  if (going) reader.finish(onLine);
  if (going) interpreter.finish();
}

}  // namespace voxmere::preview
