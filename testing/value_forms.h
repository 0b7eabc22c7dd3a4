// Value forms of operations that the program runs in place, and the plain
// text primitives that its faster paths are checked against: for tests.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "activity/log_parser.h"
#include "bulletin/bulletin_writer.h"
#include "bulletin/rip_text.h"
#include "runtime/file_channels.h"
#include "runtime/text.h"

namespace voxmere {

inline int16_t textLength(const Text& text) { return static_cast<int16_t>(text.size()); }

inline bool textEquals(const Text& a, const Text& b) { return a == b; }

// 1-based position of the first `pattern` in `text`, searching from
// position 1; 0 when there is none; the empty pattern is found at 1 unless
// the text is empty.
inline int16_t textFind(std::string_view text, std::string_view pattern) {
  if (text.empty()) return 0;
  if (pattern.empty()) return 1;
  size_t found = text.find(pattern);
  return found == std::string_view::npos ? 0 : static_cast<int16_t>(found + 1);
}

// The next line, or the empty text for one that is too long.
inline Text readLine(FileChannels& files, int channel) {
  Text storage;
  return Text(files.readLine(channel, storage).value_or(""));
}

inline Text padField(std::string_view text, int width) {
  Text field;
  padField(field, text, width);
  return field;
}

// Collects what a parser hands over; it keeps every row.
class CollectingSink : public RowSink {
 public:
  bool takeRow(const RowFields& row) override {
    rows.push_back(row);
    return true;
  }
  void leaveOutLine(int64_t lineNumber, LeftOutReason reason) override {
    leftOut.emplace_back(lineNumber, reason);
  }
  std::vector<RowFields> rows;
  std::vector<std::pair<int64_t, LeftOutReason>> leftOut;
};

inline std::optional<LeftOutReason> parseLogLine(const Text& line, RowSink& sink) {
  return LogLineParser().parseLogLine(line, sink);
}

// The row of a system-event line.
inline RowFields eventRow(const Text& line) {
  return {Text(textLeft(line, 5)), "Computer       ", "System Event Thanks  ",
          "Main Operations     ", "Local  "};
}

// The fields of a timed caller line (third byte ":", holding "bps" but not
// "EVENT"), or nothing when its markers are out of place.
inline std::optional<RowFields> cutCallerLine(const Text& line) {
  CollectingSink sink;
  if (parseLogLine(line, sink) || sink.rows.size() != 1) {
    return std::nullopt;
  }
  return sink.rows.front();
}

inline std::string inertRipText(std::string_view text) {
  std::string inert;
  appendInertRipText(inert, text);
  return inert;
}

}  // namespace voxmere
