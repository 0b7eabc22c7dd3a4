// Cuts the bytes a board sends into lines: a line ends at CR LF, and a
// RIPscrip command line ("!|...") whose last byte is an unpaired backslash
// goes on in the next line.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace voxmere::preview {

// Lines are cut here, so a file without line ends takes no more memory.
inline constexpr size_t kLongestLine = 1 << 20;

struct Line {
  std::string_view text;  // without the CR LF and without continuation backslashes
  bool endsWithCrLf = true;
  bool cut = false;  // longer than the reader's limit; the rest was dropped
};

class LineReader {
 public:
  using LineHandler = std::function<void(const Line&)>;

  // Lines over `limit` bytes keep their first `limit` bytes.
  explicit LineReader(size_t limit);

  // Takes the next bytes of the input; calls `onLine` for each line completed.
  void feed(std::string_view bytes, const LineHandler& onLine);
  // The input ended: the last line, if it has no CR LF.
  void finish(const LineHandler& onLine);

 private:
  void append(std::string_view bytes);
  void endPhysicalLine(const LineHandler& onLine);

  size_t limit_;
  std::string current_;
  bool cut_ = false;
  bool started_ = false;  // bytes seen since the last line ended
  char lastByte_ = 0;
};

}  // namespace voxmere::preview
