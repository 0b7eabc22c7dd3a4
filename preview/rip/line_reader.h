// Cuts the bytes a board sends into lines as a DOS RIPscrip terminal reads
// them. Text ends its line at CR LF, at a CR or at an LF. From a command
// start ("!|", or Ctrl-A or Ctrl-B before "|", anywhere in a line) on, the
// line is a command line, which only a CR ends (an LF right after it is
// swallowed): an LF in it is dropped, and a backslash before a CR or an LF
// joins the next line to it. The DOS end-of-file byte 0x1A is dropped, and
// the bytes after it are read on; the lines from it on, and from a text
// line that starts a SAUCE record (the file's description, "SAUCE00"), are
// marked as past the text's end.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace voxmere::preview {

// Lines are cut here, so a file without line ends takes no more memory.
inline constexpr size_t kLongestLine = 1 << 20;

enum class LineEnd {
  kCrLf,
  kCr,
  kLf,
  kNone,  // the input ended first
};

struct Line {
  std::string_view text;  // without its line end and the bytes dropped
  LineEnd end = LineEnd::kCrLf;
  bool lfDropped = false;       // its command part lost an LF without a CR before it
  bool cut = false;             // longer than the reader's limit; the rest was dropped
  bool afterEndOfFile = false;  // past the text's end: begun after a 0x1A, or a SAUCE record on
};

// The bytes of a line end as they came.
std::string_view lineEndBytes(LineEnd end);

class LineReader {
 public:
  using LineHandler = std::function<void(const Line&)>;

  // Lines over `limit` bytes keep their first `limit` bytes.
  explicit LineReader(size_t limit);

  // Takes the next bytes of the input; calls `onLine` for each line completed.
  void feed(std::string_view bytes, const LineHandler& onLine);
  // The input ended: the last line, if it has no line end.
  void finish(const LineHandler& onLine);

 private:
  void byte(char c, const LineHandler& onLine);
  void append(char c);
  void appendRun(std::string_view run);
  // Hands the line on, and starts the next.
  void emit(const LineHandler& onLine, LineEnd end);

  size_t limit_;
  std::string current_;
  bool cut_ = false;
  bool started_ = false;  // bytes seen since the last line ended
  char lastByte_ = 0;     // the last byte of the line, kept or not
  bool command_ = false;  // a command start was read in this line
  bool escaped_ = false;  // the line's last byte is an unpaired backslash
  bool lfDropped_ = false;
  bool textCr_ = false;  // a text line's CR, waiting to see whether an LF follows
  bool crRead_ = false;  // a CR ended a command line or joined one: an LF now is its own
  bool afterEndOfFile_ = false;
  bool lineAfterEnd_ = false;  // this line started past the text's end
};

}  // namespace voxmere::preview
