#include "preview/rip/line_reader.h"

#include <cstring>

#include "preview/rip/rip_parser.h"

namespace voxmere::preview {
namespace {

constexpr char kEndOfFile = 0x1A;

}  // namespace

LineReader::LineReader(size_t limit) : limit_(limit) { current_.reserve(256); }

void LineReader::append(std::string_view bytes) {
  if (bytes.empty()) return;
  started_ = true;
  size_t room = limit_ - current_.size();
  if (bytes.size() > room) {
    cut_ = true;
    current_.append(bytes.substr(0, room));
  } else {
    current_.append(bytes);
  }
  lastByte_ = bytes.back();
}

void LineReader::feed(std::string_view bytes, const LineHandler& onLine) {
  if (ended_) return;
  if (size_t end = bytes.find(kEndOfFile); end != std::string_view::npos) {
    bytes = bytes.substr(0, end);
    ended_ = true;
  }
  while (!bytes.empty()) {
    const void* found = std::memchr(bytes.data(), '\n', bytes.size());
    if (found == nullptr) {
      append(bytes);
      return;
    }
    size_t at = static_cast<const char*>(found) - bytes.data();
    append(bytes.substr(0, at));
    bytes.remove_prefix(at + 1);
    lineFeed(onLine);
  }
}

void LineReader::lineFeed(const LineHandler& onLine) {
  bool afterCr = started_ && lastByte_ == '\r';
  if (lineEnds_ == LineEnds::kUnknown) lineEnds_ = afterCr ? LineEnds::kCrLf : LineEnds::kLf;
  if (afterCr) {
    endPhysicalLine(onLine, false);
  } else if (lineEnds_ == LineEnds::kLf) {
    endPhysicalLine(onLine, true);
  } else {
    append("\n");  // a bare LF in a file of CR LF lines is a byte of the line
  }
}

void LineReader::endPhysicalLine(const LineHandler& onLine, bool bareLf) {
  // The CR of the CR LF is the last byte kept, unless the line was cut before it.
  if (!bareLf && !cut_) current_.pop_back();
  size_t backslashes = 0;
  while (backslashes < current_.size() && current_[current_.size() - 1 - backslashes] == '\\') {
    ++backslashes;
  }
  // A cut line lost its end, continuation mark included. Whether it is a
  // command line is asked last: that looks through the whole line.
  if (!cut_ && backslashes % 2 == 1 && isCommandLine(current_)) {
    current_.pop_back();  // the continuation mark; the next line goes on here
    lastByte_ = 0;
    return;
  }
  emit(onLine, Line{current_, true, bareLf, cut_});
}

void LineReader::finish(const LineHandler& onLine) {
  if (started_) emit(onLine, Line{current_, false, false, cut_});
}

void LineReader::emit(const LineHandler& onLine, const Line& line) {
  onLine(line);
  current_.clear();
  cut_ = false;
  started_ = false;
  lastByte_ = 0;
}

}  // namespace voxmere::preview
