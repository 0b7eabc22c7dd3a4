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

// `text`, one space, then spaces up to `width`: the padding a row's field
// stands for, written out.
inline Text padField(std::string_view text, int width) {
  Text field(text);
  field += ' ';
  if (field.size() < static_cast<size_t>(width)) field.resize(static_cast<size_t>(width), ' ');
  return field;
}

// The padded field texts of a row, kept beyond the line they come from.
struct KeptRow {
  Text time;
  Text security;
  Text name;
  Text location;
  Text baud;

  // The row for a writer: views of these texts, each padded one less its
  // last space, which pads back to the same text.
  RowFields fields() const {
    auto unpadded = [](const Text& field) {
      return std::string_view(field).substr(0, field.empty() ? 0 : field.size() - 1);
    };
    return {time, unpadded(security), unpadded(name), unpadded(location), unpadded(baud)};
  }
  bool operator==(const KeptRow&) const = default;
};

inline KeptRow keep(const RowFields& row) {
  return {Text(row.time), padField(row.security, kSecurityWidth), padField(row.name, kNameWidth),
          padField(row.location, kLocationWidth), padField(row.baud, kBaudWidth)};
}

// Collects what a parser hands over; it keeps every row.
class CollectingSink : public RowSink {
 public:
  bool takeRow(const RowFields& row, RowKind kind) override {
    rows.push_back(keep(row));
    kinds.push_back(kind);
    return true;
  }
  void leaveOutLine(int64_t lineNumber, LeftOutReason reason) override {
    leftOut.emplace_back(lineNumber, reason);
  }
  void logEndsEarly(int64_t lineNumber, int64_t bytesNotRead) override {
    endsEarly.emplace(lineNumber, bytesNotRead);
  }
  std::vector<KeptRow> rows;
  std::vector<RowKind> kinds;  // of each row
  std::vector<std::pair<int64_t, LeftOutReason>> leftOut;
  // The line of the 0x1A that ended the data early, and the bytes not read.
  std::optional<std::pair<int64_t, int64_t>> endsEarly;
};

// The row of a system-event line.
inline KeptRow eventRow(const Text& line) {
  return {Text(textLeft(line, 5)), "Computer       ", "System Event Thanks  ",
          "Main Operations     ", "Local  "};
}

// The fields of a timed caller line (third byte ":", holding "bps" but not
// "EVENT"), or nothing when its markers are out of place.
inline std::optional<KeptRow> cutCallerLine(const Text& line) {
  CollectingSink sink;
  if (parseLogLine(line, sink) || sink.rows.size() != 1) {
    return std::nullopt;
  }
  return sink.rows.front();
}

}  // namespace voxmere
