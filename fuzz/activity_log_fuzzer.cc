// Arbitrary bytes as Activity.001, through the real reader, parser and
// writer over the in-memory file system. The bulletin is checked against a
// model of the board's file rules and paging built here from scratch; only
// the cutting of a line into fields is taken from the parser.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "activity/log_parser.h"
#include "fuzz/property.h"
#include "runtime/memory_file_system.h"
#include "runtime/run_error.h"
#include "testing/activity_forms.h"
#include "testing/in_process_run.h"

namespace voxmere::fuzz {
namespace {

constexpr size_t kTextMax = 32767;
constexpr int kRowsPerPage = 19;
constexpr const char* kBoardTail = "harbor light depot";
constexpr const char* kClearTable = "!|B0U1QGQ71";
constexpr const char* kNextPageRegion = "!|1M005Q7PB88R1000000^M";
constexpr const char* kLastPageRegion = "!|1M005Q7PB88R1000000R^M";
constexpr const char* kPause = "@PAUSE@";
constexpr const char* kEndOfScene = "!|#";

std::vector<std::string> splitCrLf(const std::string& bytes) {
  std::vector<std::string> lines;
  size_t at = 0;
  for (size_t end; (end = bytes.find("\r\n", at)) != std::string::npos; at = end + 2) {
    lines.push_back(bytes.substr(at, end - at));
  }
  if (at != bytes.size()) lines.push_back(bytes.substr(at) + "<no CR LF>");
  return lines;
}

// The 19 preamble lines for HARBOR LIGHT DEPOT on kRunDate, from the
// golden bulletin the unit tests hold the writer to.
const std::vector<std::string>& preamble() {
  static const std::vector<std::string> lines = [] {
    std::ifstream file(std::string(VOXMERE_SOURCE_DIR) + "/app/testdata/no_rows.rip",
                       std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    std::vector<std::string> all = splitCrLf(bytes.str());
    if (all.size() != 43 || all[8] != std::string("!|@CP00") + kRunDate) {
      propertyFailed("the golden bulletin no_rows.rip is not the one expected");
    }
    all.resize(19);
    return all;
  }();
  return lines;
}

std::string base36(int value) {
  const char* digits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  return {digits[value / 36], digits[value % 36]};
}

// RIP_TEXT_XY at x 33 and the slot's y.
std::string slotPrefix(int slot) { return "!|@" + base36(33) + base36(64 + 10 * (slot - 1)); }

std::string inert(const std::string& text) {
  std::string out;
  for (char c : text) {
    auto byte = static_cast<unsigned char>(c);
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '!' || c == '|') {
      out += "\\!";
    } else if (c == '@') {
      out += '\xA6';  // never the start of a board code
    } else if (byte < 0x20 || byte == 0x7F) {
      out += ' ';
    } else {
      out += c;
    }
  }
  return out;
}

// The board's line rules: NUL bytes are dropped wherever they stand and the
// first 0x1A ends the data; then CR, LF, CR LF and LF CR each end a line.
// `overLimit` marks a line longer than the text maximum.
class LogLines {
 public:
  explicit LogLines(const std::string& log) {
    for (char byte : log.substr(0, log.find('\x1A'))) {
      if (byte != '\0') data_ += byte;
    }
  }
  bool atEnd() const { return at_ >= data_.size(); }
  std::string next(bool& overLimit) {
    size_t end = data_.find_first_of("\r\n", at_);
    if (end == std::string::npos) end = data_.size();
    std::string line = data_.substr(at_, end - at_);
    at_ = end;
    if (at_ < data_.size()) {
      char first = data_[at_++];
      if (at_ < data_.size() && data_[at_] == (first == '\r' ? '\n' : '\r')) ++at_;
    }
    overLimit = line.size() > kTextMax;
    return line;
  }

 private:
  std::string data_;
  size_t at_ = 0;
};

// The line for a 0x1A before more than DOS's padding (CR, LF, 0x1A): on
// the line after as many line ends as come before it, NUL bytes dropped.
std::string endOfDataNotice(const std::string& log) {
  const size_t mark = log.find('\x1A');
  if (mark == std::string::npos) return "";
  const std::string after = log.substr(mark + 1);
  if (after.find_first_not_of("\r\n\x1A") == std::string::npos) return "";
  std::string before;
  for (char byte : log.substr(0, mark)) {
    if (byte != '\0') before += byte;
  }
  int64_t line = 1;
  for (size_t at = 0; at < before.size(); ++at) {
    if (before[at] != '\r' && before[at] != '\n') continue;
    ++line;
    if (at + 1 < before.size() && before[at + 1] == (before[at] == '\r' ? '\n' : '\r')) ++at;
  }
  const bool one = after.size() == 1;
  return "voxmere: Activity.001:" + std::to_string(line) + ": the log ends at a 0x1A byte; " +
         std::to_string(after.size()) + (one ? " byte after it is" : " bytes after it are") +
         " not read\n";
}

bool endsInSpace(const std::string& field) { return !field.empty() && field.back() == ' '; }

// What the parser hands over must have the shape the writer relies on.
void checkRow(const std::string& line, const KeptRow& row) {
  if (row.time != line.substr(0, 5)) propertyFailed("time is not the first 5 bytes");
  bool shaped = row.security.size() >= 15 && row.name.size() >= 21 && row.location.size() == 20 &&
                row.baud.size() >= 7 && endsInSpace(row.security) && endsInSpace(row.name) &&
                endsInSpace(row.location) && endsInSpace(row.baud);
  if (!shaped) propertyFailed("a row's fields do not have their widths: " + line.substr(0, 200));
}

struct ModelRun {
  std::vector<std::string> lines;     // of WHO.RIP, up to the error if there is one
  std::vector<std::string> bbsLines;  // of WHO.BBS
  int error = 0;
  int rows = 0;
  std::string notices;
};

// WHO.BBS: "@" as its look-alike 0xA6, control bytes as spaces.
std::string inertText(const std::string& text) {
  std::string out;
  for (char c : text) {
    auto byte = static_cast<unsigned char>(c);
    out += c == '@' ? '\xA6' : (byte < 0x20 || byte == 0x7F) ? ' ' : c;
  }
  return out;
}

std::string textField(const std::string& field, size_t width) {
  std::string shown = inertText(field.substr(0, width));
  return shown + std::string(width - shown.size(), ' ');
}

// The pages of WHO.BBS for these rows: 19 on the first, 18 on each later
// one, an empty last page after a full one; each page its head of three
// lines, each full page its pause.
std::vector<std::string> expectedBbsLines(const std::vector<KeptRow>& rows) {
  const std::string name = "HARBOR LIGHT DEPOT";
  std::vector<std::string> head = {
      "@CLS@@0E@Callers to " + name + std::string(73 - 11 - name.size() - 10, ' ') + kRunDate +
          "@07@",
      "@71@TIME   SECURITY        NAME                  LOCATION             BAUD   @07@",
      "@70@" + std::string(73, '\xC4') + "@07@"};
  std::vector<std::string> lines(head);
  size_t onPage = 0;
  size_t pageSize = kRowsPerPage;
  for (const KeptRow& row : rows) {
    if (onPage == pageSize) {
      lines.push_back(kPause);
      lines.insert(lines.end(), head.begin(), head.end());
      onPage = 0;
      pageSize = kRowsPerPage - 1;
    }
    lines.push_back("@70@" + textField(row.time, 5) + "  " + textField(row.security, 15) + " " +
                    textField(row.name, 21) + " " + textField(row.location, 20) + " " +
                    textField(row.baud, 7) + "@07@");
    ++onPage;
  }
  if (onPage == pageSize) {
    lines.push_back(kPause);
    lines.insert(lines.end(), head.begin(), head.end());
  }
  return lines;
}

ModelRun modelRun(const std::string& log) {
  ModelRun model;
  model.lines = preamble();
  std::vector<std::string> page(kRowsPerPage + 1);
  int slot = 0;
  auto writePage = [&](const char* region) {
    model.lines.push_back(kClearTable);
    for (int k = 1; k <= kRowsPerPage; ++k) model.lines.push_back(slotPrefix(k) + inert(page[k]));
    model.lines.push_back(region);
  };
  // False when the composed row is over the text maximum (error 5).
  std::vector<KeptRow> kept;
  auto addRow = [&](const KeptRow& row) {
    std::string composed =
        row.time + "  " + row.security + " " + row.name + " " + row.location + " " + row.baud;
    if (composed.size() > kTextMax) return false;
    ++model.rows;
    kept.push_back(row);
    page[++slot] = composed;
    if (slot == kRowsPerPage) {
      writePage(kNextPageRegion);
      model.lines.push_back(kPause);
      page.assign(kRowsPerPage + 1, "");
      slot = 1;
    }
    return true;
  };

  int leftOut = 0;
  auto leaveOut = [&](int lineNumber, const char* reason) {
    if (++leftOut <= 100) {
      model.notices +=
          "voxmere: Activity.001:" + std::to_string(lineNumber) + ": left out: " + reason + "\n";
    }
  };
  LogLines log_lines(log);
  for (int lineNumber = 1; !log_lines.atEnd(); ++lineNumber) {
    bool overLimit;
    std::string line = log_lines.next(overLimit);
    if (overLimit) {
      leaveOut(lineNumber, "longer than 32,767 bytes");
      continue;
    }
    CollectingSink sink;
    std::optional<LeftOutReason> verdict;
    int parseError = 0;
    try {
      verdict = parseLogLine(line, sink);
    } catch (const RaisedRunError& raised) {
      parseError = errorNumber(raised.error);
    }
    bool timed = line.size() >= 3 && line[2] == ':';
    size_t expectedRows = timed ? (line.find("EVENT") != std::string::npos) +
                                      (line.find("bps") != std::string::npos && !verdict)
                                : 0;
    if (parseError != 0) {
      propertyFailed("the parser ended the run on a line of " + std::to_string(line.size()) +
                     " bytes: " + line.substr(0, 200));
    }
    // The shape the cuts need, from the first place of each marker.
    const size_t npos = std::string::npos, open = line.find('['), close = line.find(']'),
                 closeDash = line.find("] -"), at = line.find(" at "), bps = line.find("bps");
    const bool shaped = open != npos && close != npos && closeDash != npos && at != npos &&
                        bps != npos && open >= 6 && close > open && at >= closeDash + 4 &&
                        bps >= at + 4;
    if (timed && bps != npos && line.size() < 32000 && verdict.has_value() == shaped) {
      propertyFailed(std::string(shaped ? "a caller line of the expected shape was left out: "
                                        : "a misshapen caller line was used: ") +
                     line.substr(0, 200));
    }
    if (parseError == 0 && sink.rows.size() != expectedRows) {
      propertyFailed("wrong number of rows from: " + line.substr(0, 200));
    }
    bool rowTooLong = false;
    for (const KeptRow& row : sink.rows) {
      checkRow(line, row);
      rowTooLong = !addRow(row);
    }
    if (rowTooLong) {
      leaveOut(lineNumber, "its row would be longer than 32,767 bytes");
    } else if (verdict) {
      leaveOut(lineNumber, "not a caller line of the expected shape");
    }
  }
  if (leftOut > 100) {
    model.notices += "voxmere: Activity.001: " + std::to_string(leftOut - 100) +
                     (leftOut == 101 ? " more line left out\n" : " more lines left out\n");
  }
  model.notices += endOfDataNotice(log);
  writePage(kLastPageRegion);
  for (int i = 0; i < 3; ++i) model.lines.push_back(kEndOfScene);
  model.bbsLines = expectedBbsLines(kept);
  return model;
}

// The properties of WHO.BBS on its own: no board code but its own colours,
// clear screen and pause; no line wider than 79 columns on the screen; no
// control byte shown and no end-of-file byte.
void checkTextShape(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) {
    size_t shown = 0;
    for (size_t at = 0; at < line.size();) {
      auto byte = static_cast<unsigned char>(line[at]);
      if (byte < 0x20 || byte == 0x7F) propertyFailed("a control byte in WHO.BBS: " + line);
      if (byte != '@') {
        ++shown;
        ++at;
        continue;
      }
      std::string_view rest = std::string_view(line).substr(at);
      auto hex = [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); };
      bool colour =
          rest.size() >= 4 && rest[1] >= '0' && rest[1] <= '7' && hex(rest[2]) && rest[3] == '@';
      size_t length = rest.starts_with("@CLS@")     ? 5
                      : rest.starts_with("@PAUSE@") ? 7
                      : colour                      ? 4
                                                    : 0;
      if (length == 0) propertyFailed("an @ that is no code of WHO.BBS's own: " + line);
      at += length;
    }
    if (shown > 79) propertyFailed("a WHO.BBS line wider than 79 columns: " + line);
  }
}

bool isReport(const std::string& report, int error) {
  std::string head = "\r\n" + std::string(runErrorMessage(static_cast<RunError>(error))) +
                     " in module QUIL     at address ";
  if (!report.starts_with(head) || report.size() != head.size() + 11) return false;
  for (size_t i = head.size(); i < head.size() + 9; ++i) {
    char c = report[i];
    bool hex = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
    if (i == head.size() + 4 ? c != ':' : !hex) return false;
  }
  return report.ends_with("\r\n");
}

// The properties of the bulletin on its own, without the model: page blocks
// of 19 slot lines with their prefixes, caller text that starts no command,
// and the line count of the page arithmetic.
void checkShape(const std::vector<std::string>& lines, bool complete, int rows) {
  size_t at = 19;
  if (lines.size() < at) propertyFailed("fewer lines than the preamble");
  int fullPages = 0;
  for (;;) {
    if (at == lines.size() && !complete) return;
    if (at + 21 > lines.size() || lines[at] != kClearTable) propertyFailed("no page block there");
    for (int k = 1; k <= kRowsPerPage; ++k) {
      const std::string& line = lines[at + k];
      std::string prefix = slotPrefix(k);
      if (!line.starts_with(prefix)) propertyFailed("a row line without its slot prefix");
      for (size_t i = prefix.size(); i < line.size(); ++i) {
        auto byte = static_cast<unsigned char>(line[i]);
        if (byte == '|' || byte < 0x20 || byte == 0x7F) {
          propertyFailed("caller text that could start a RIPscrip command: " + line.substr(0, 200));
        }
        if (byte == '@') propertyFailed("caller text that could form a board code: " + line);
      }
      if (fullPages > 0 && k == 1 && line != prefix) propertyFailed("slot 1 of a later page used");
    }
    if (lines[at + 20] == kNextPageRegion && at + 21 < lines.size() && lines[at + 21] == kPause) {
      ++fullPages;
      at += 22;
      continue;
    }
    if (!complete || lines[at + 20] != kLastPageRegion) propertyFailed("a page block's end");
    break;
  }
  int pages = rows < kRowsPerPage ? 0 : 1 + (rows - kRowsPerPage) / (kRowsPerPage - 1);
  if (fullPages != pages || lines.size() != size_t(19 + 22 * pages + 21 + 3)) {
    propertyFailed("line count off the page arithmetic for " + std::to_string(rows) + " rows");
  }
  for (size_t i = lines.size() - 3; i < lines.size(); ++i) {
    if (lines[i] != kEndOfScene) propertyFailed("the closing lines");
  }
}

}  // namespace
}  // namespace voxmere::fuzz

// Inputs of an odd size run with --bbs, so that one corpus tries both ways.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace voxmere;
  using namespace voxmere::fuzz;
  std::string log(reinterpret_cast<const char*>(data), size);
  MemoryFileSystem files;
  files.addFile("Activity.001", log);
  const bool withBbs = size % 2 == 1;
  InProcessRun run = withBbs ? runInProcess(files, std::vector<std::string>{"--bbs", kBoardTail})
                             : runInProcess(files, Text(kBoardTail));
  ModelRun model = modelRun(log);

  int expectedExit = model.error ? 255 : 0;
  if (run.exitCode != expectedExit || run.error() != model.error) {
    propertyFailed("exit " + std::to_string(run.exitCode) + " error " +
                   std::to_string(run.error()) + ", expected error " + std::to_string(model.error));
  }
  if (model.error ? !isReport(run.output, model.error) : !run.output.empty()) {
    propertyFailed("standard output: " + run.output);
  }
  if (run.notices != model.notices) propertyFailed("notices: " + run.notices);
  if (files.openHandles() != 0) propertyFailed("a file left open");

  std::optional<std::string> bulletin = files.contents("WHO.RIP");
  if (!bulletin) propertyFailed("no WHO.RIP");
  std::string expected;
  for (const std::string& line : model.lines) expected += line + "\r\n";
  if (*bulletin != expected) {
    size_t differ = 0;
    while (differ < bulletin->size() && differ < expected.size() &&
           (*bulletin)[differ] == expected[differ]) {
      ++differ;
    }
    propertyFailed("WHO.RIP differs from the model at byte " + std::to_string(differ) + " of " +
                   std::to_string(bulletin->size()) + " (model " + std::to_string(expected.size()) +
                   ")");
  }
  std::vector<std::string> lines = splitCrLf(*bulletin);
  checkShape(lines, model.error == 0, model.rows);

  std::optional<std::string> text = files.contents("WHO.BBS");
  if (!withBbs) {
    if (text) propertyFailed("WHO.BBS without --bbs");
    return 0;
  }
  if (!text) propertyFailed("no WHO.BBS");
  std::vector<std::string> bbsLines = splitCrLf(*text);
  if (bbsLines != model.bbsLines) {
    size_t differ = 0;
    while (differ < bbsLines.size() && differ < model.bbsLines.size() &&
           bbsLines[differ] == model.bbsLines[differ]) {
      ++differ;
    }
    propertyFailed("WHO.BBS differs from the model at line " + std::to_string(differ + 1) + " of " +
                   std::to_string(bbsLines.size()) + " (model " +
                   std::to_string(model.bbsLines.size()) + ")");
  }
  checkTextShape(bbsLines);
  return 0;
}
