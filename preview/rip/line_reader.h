// Cuts the bytes a board sends into lines. A line ends at CR LF; a file
// whose first line ends in a bare LF has lines that end in LF alone (a CR
// before the LF is dropped too). A RIPscrip command line whose last byte is
// an unpaired backslash goes on in the next line. The DOS end-of-file byte
// 0x1A ends the input: nothing after it is a line.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace voxmere::preview {

// Lines are cut here, so a file without line ends takes no more memory.
inline constexpr size_t kLongestLine = 1 << 20;

struct Line {
  std::string_view text;     // without its line end and without continuation backslashes
  bool endsWithCrLf = true;  // false only for a last line without a line end
  bool endsWithLf = false;   // the line ended in a bare LF, read as CR LF
  bool cut = false;          // longer than the reader's limit; the rest was dropped
};

class LineReader {
 public:
  using LineHandler = std::function<void(const Line&)>;

  // Lines over `limit` bytes keep their first `limit` bytes.
  explicit LineReader(size_t limit);

  // Takes the next bytes of the input; calls `onLine` for each line completed.
  void feed(std::string_view bytes, const LineHandler& onLine);
  // The input ended: the last line, if it has no line end.
  void finish(const LineHandler& onLine);
  // An end-of-file byte was read: the rest of the input does not count.
  bool ended() const { return ended_; }

 private:
  enum class LineEnds { kUnknown, kCrLf, kLf };

  void append(std::string_view bytes);
  void lineFeed(const LineHandler& onLine);
  void endPhysicalLine(const LineHandler& onLine, bool bareLf);
  // Hands `line` (of current_) on, and starts the next line.
  void emit(const LineHandler& onLine, const Line& line);

  size_t limit_;
  std::string current_;
  bool cut_ = false;
  bool started_ = false;  // bytes seen since the last line ended
  char lastByte_ = 0;
  LineEnds lineEnds_ = LineEnds::kUnknown;
  bool ended_ = false;
};

}  // namespace voxmere::preview
