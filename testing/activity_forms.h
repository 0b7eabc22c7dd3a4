// Value forms of the log parser's operations, and a sink that keeps what
// it hands over: for tests.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "activity/log_parser.h"
#include "runtime/text.h"

namespace voxmere {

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

}  // namespace voxmere
