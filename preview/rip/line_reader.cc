#include "preview/rip/line_reader.h"

#include "preview/rip/rip_parser.h"

namespace voxmere::preview {
namespace {

constexpr char kEndOfFile = 0x1A;
constexpr std::string_view kSauceRecord = "SAUCE00";

bool endsCommandRun(char c) { return c == '\\' || c == '\n' || c == '\r' || c == kEndOfFile; }
bool endsTextRun(char c) { return c == '|' || c == '\n' || c == '\r' || c == kEndOfFile; }

}  // namespace

std::string_view lineEndBytes(LineEnd end) {
  switch (end) {
    case LineEnd::kCrLf:
      return "\r\n";
    case LineEnd::kCr:
      return "\r";
    case LineEnd::kLf:
      return "\n";
    case LineEnd::kNone:
      break;
  }
  return "";
}

LineReader::LineReader(size_t limit) : limit_(limit) { current_.reserve(256); }

void LineReader::append(char c) {
  started_ = true;
  lastByte_ = c;
  if (current_.size() < limit_) {
    current_ += c;
  } else {
    cut_ = true;
  }
}

void LineReader::appendRun(std::string_view run) {
  started_ = true;
  lastByte_ = run.back();
  size_t room = limit_ - current_.size();
  if (run.size() > room) {
    cut_ = true;
    run = run.substr(0, room);
  }
  current_.append(run);
}

void LineReader::feed(std::string_view bytes, const LineHandler& onLine) {
  size_t at = 0;
  while (at < bytes.size()) {
    // Bytes that need no decision go on in runs.
    if (!crRead_ && !textCr_ && !escaped_) {
      size_t end = at;
      if (command_) {
        while (end < bytes.size() && !endsCommandRun(bytes[end])) ++end;
      } else {
        while (end < bytes.size() && !endsTextRun(bytes[end])) ++end;
      }
      if (end > at) {
        appendRun(bytes.substr(at, end - at));
        at = end;
        continue;
      }
    }
    byte(bytes[at++], onLine);
  }
}

void LineReader::byte(char c, const LineHandler& onLine) {
  if (c == kEndOfFile) {
    afterEndOfFile_ = true;
    if (!started_) lineAfterEnd_ = true;  // a line cut by it keeps its text
    return;
  }
  if (crRead_) {
    crRead_ = false;
    if (c == '\n') return;  // the LF of a command line's CR LF, or of a continuation's
  }
  if (textCr_) {
    textCr_ = false;
    if (c == '\n') return emit(onLine, LineEnd::kCrLf);
    emit(onLine, LineEnd::kCr);
  }
  if (command_) {
    if (escaped_) {
      escaped_ = false;
      if (c == '\r' || c == '\n') {
        // The backslash joins the next line to this one.
        if (!cut_) current_.pop_back();
        crRead_ = c == '\r';
        return;
      }
      return append(c);
    }
    switch (c) {
      case '\\':
        escaped_ = true;
        return append(c);
      case '\n':
        lfDropped_ = true;
        return;
      case '\r':
        emit(onLine, LineEnd::kCr);
        crRead_ = true;
        return;
      default:
        return append(c);
    }
  }
  switch (c) {
    case '\n':
      return emit(onLine, LineEnd::kLf);
    case '\r':
      started_ = true;
      textCr_ = true;
      return;
    default:
      break;
  }
  bool starts = c == '|' && started_ && startsCommands(lastByte_);
  append(c);
  if (starts) command_ = true;
}

void LineReader::finish(const LineHandler& onLine) {
  if (textCr_) {
    textCr_ = false;
    emit(onLine, LineEnd::kCr);
  } else if (started_) {
    emit(onLine, LineEnd::kNone);
  }
}

void LineReader::emit(const LineHandler& onLine, LineEnd end) {
  if (!command_ && current_.starts_with(kSauceRecord)) afterEndOfFile_ = lineAfterEnd_ = true;
  onLine(Line{current_, end, lfDropped_, cut_, lineAfterEnd_});
  lineAfterEnd_ = afterEndOfFile_;
  current_.clear();
  cut_ = false;
  started_ = false;
  lastByte_ = 0;
  command_ = false;
  escaped_ = false;
  lfDropped_ = false;
}

}  // namespace voxmere::preview
