#include "preview/rip/line_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace voxmere::preview {
namespace {

// Lines as "text" with "<no CR LF>" or "<cut>" marks, fed in pieces of `piece` bytes.
std::vector<std::string> linesOf(const std::string& bytes, size_t piece, size_t limit = 1000) {
  std::vector<std::string> lines;
  LineReader reader(limit);
  auto onLine = [&](const Line& line) {
    lines.push_back(std::string(line.text) + (line.endsWithCrLf ? "" : "<no CR LF>") +
                    (line.endsWithLf ? "<LF>" : "") + (line.cut ? "<cut>" : ""));
  };
  for (size_t at = 0; at < bytes.size(); at += piece) reader.feed(bytes.substr(at, piece), onLine);
  reader.finish(onLine);
  return lines;
}

using Lines = std::vector<std::string>;

TEST(LineReader, CutsAtCrLfAndJoinsContinuedCommandLines) {
  const struct {
    const char* name;
    std::string bytes;
    Lines lines;
  } kCases[] = {
      {"CR LF ends lines", "ab\r\ncd\r\n", {"ab", "cd"}},
      {"empty lines", "\r\n\r\nx\r\n", {"", "", "x"}},
      {"no input, no line", "", {}},
      {"last line without CR LF", "ab\r\ncd", {"ab", "cd<no CR LF>"}},
      {"after a CR LF, a bare LF is a byte", "x\r\na\nb\r\n", {"x", "a\nb"}},
      {"a bare CR is a byte", "a\rb\r\n", {"a\rb"}},
      {"CR CR LF keeps one CR", "a\r\r\n", {"a\r"}},
      {"after a CR LF, LF CR is no line end", "x\r\na\n\rb", {"x", "a\n\rb<no CR LF>"}},
      {"a first line in LF: lines end in LF", "a\nb\n", {"a<LF>", "b<LF>"}},
      {"LF lines may end in CR LF too", "a\nb\r\nc", {"a<LF>", "b", "c<no CR LF>"}},
      {"a continued command in LF lines", "!|L0001\\\n0A0E\n", {"!|L00010A0E<LF>"}},
      {"0x1A ends the input", "a\r\nb\x1A\r\nSAUCE00\r\n", {"a", "b<no CR LF>"}},
      {"0x1A at a line's start",
       "a\r\n\x1A"
       "b\r\n",
       {"a"}},
      {"a command after Ctrl-A goes on too", "\x01|L0001\\\r\n0A\r\n", {"\x01|L00010A"}},
      {"so does one mid-line", "hi \x02|c0\\\r\n1\r\n", {"hi \x02|c01"}},
      {"a continued command", "!|L0001\\\r\n0A0E\r\n", {"!|L00010A0E"}},
      {"commands split across lines", "!|c02|L02\\\r\n030405|c01\r\n", {"!|c02|L02030405|c01"}},
      {"continued twice", "!|@00\\\r\n00a\\\r\nb\r\nc\r\n", {"!|@0000ab", "c"}},
      {"an escaped backslash ends the line", "!|@0000a\\\\\r\nb\r\n", {"!|@0000a\\\\", "b"}},
      {"three backslashes: one escaped, then continued",
       "!|@0000a\\\\\\\r\nb\r\n",
       {"!|@0000a\\\\b"}},
      {"a text line is never continued", "text\\\r\nmore\r\n", {"text\\", "more"}},
      {"a continuation at the end of the input", "!|c0\\\r\n", {"!|c0<no CR LF>"}},
  };
  for (const auto& c : kCases) {
    for (size_t piece = 1; piece <= c.bytes.size() + 1; ++piece) {
      EXPECT_EQ(linesOf(c.bytes, piece), c.lines) << c.name << ", pieces of " << piece;
    }
  }
}

TEST(LineReader, NothingAfterTheEndOfFileByteIsRead) {
  LineReader reader(100);
  std::vector<std::string> lines;
  auto onLine = [&](const Line& line) { lines.emplace_back(line.text); };
  reader.feed(
      "a\r\nb\x1A"
      "c\r\n",
      onLine);
  EXPECT_TRUE(reader.ended());
  reader.feed("d\r\n", onLine);
  reader.finish(onLine);
  EXPECT_EQ(lines, (Lines{"a", "b"}));
}

TEST(LineReader, CutsALineOverTheLimit) {
  std::string longLine(25, 'x');
  for (size_t piece : {1, 7, 100}) {
    EXPECT_EQ(linesOf(longLine + "\r\nnext\r\n" + longLine, piece, 10),
              (Lines{"xxxxxxxxxx<cut>", "next", "xxxxxxxxxx<no CR LF><cut>"}))
        << "pieces of " << piece;
  }
  // Exactly the limit, CR included, is not cut.
  EXPECT_EQ(linesOf("123456789\r\n", 3, 10), (Lines{"123456789"}));
}

}  // namespace
}  // namespace voxmere::preview
