#include "preview/rip/line_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace voxmere::preview {
namespace {

// Lines as "text" with the line end (<CR>, <LF>, none for CR LF, <end>
// when the input ended first) and <LF dropped>, <cut> or <past> (the text's
// end) marks, fed in pieces of `piece` bytes.
std::vector<std::string> linesOf(const std::string& bytes, size_t piece, size_t limit = 1000) {
  std::vector<std::string> lines;
  LineReader reader(limit);
  auto onLine = [&](const Line& line) {
    const char* ends[] = {"", "<CR>", "<LF>", "<end>"};
    lines.push_back(std::string(line.text) + ends[static_cast<int>(line.end)] +
                    (line.lfDropped ? "<LF dropped>" : "") + (line.cut ? "<cut>" : "") +
                    (line.afterEndOfFile ? "<past>" : ""));
  };
  for (size_t at = 0; at < bytes.size(); at += piece) reader.feed(bytes.substr(at, piece), onLine);
  reader.finish(onLine);
  return lines;
}

using Lines = std::vector<std::string>;

TEST(LineReader, CutsLinesAsTheTerminalReadsThem) {
  const struct {
    const char* name;
    std::string bytes;
    Lines lines;
  } kCases[] = {
      {"CR LF ends lines", "ab\r\ncd\r\n", {"ab", "cd"}},
      {"empty lines", "\r\n\r\nx\r\n", {"", "", "x"}},
      {"no input, no line", "", {}},
      {"last line without a line end", "ab\r\ncd", {"ab", "cd<end>"}},
      {"a bare LF ends a text line", "a\nb\r\n", {"a<LF>", "b"}},
      {"so does a bare CR", "a\rb\r", {"a<CR>", "b<CR>"}},
      {"CR CR LF", "a\r\r\n", {"a<CR>", ""}},
      {"LF CR", "a\n\rb", {"a<LF>", "<CR>", "b<end>"}},
      {"a command line ends at its CR", "!|L00\r01\r\n", {"!|L00<CR>", "01"}},
      {"the LF after it is swallowed", "!|c01\r\n\r\n", {"!|c01<CR>", ""}},
      {"an LF in a command line is dropped",
       "!|@0000AB\n!|c01\r\n",
       {"!|@0000AB!|c01<CR><LF dropped>"}},
      {"a file of LF lines is one command line", "!|c01\n!|L00\n", {"!|c01!|L00<end><LF dropped>"}},
      {"commands start anywhere in a line", "hi!|c01\nx\r\n", {"hi!|c01x<CR><LF dropped>"}},
      {"a lone ! or | is text", "hi!\n|c01\n", {"hi!<LF>", "|c01<LF>"}},
      {"a command after Ctrl-A goes on too", "\x01|L0001\\\r\n0A\r\n", {"\x01|L00010A<CR>"}},
      {"so does one after Ctrl-B", "hi \x02|c0\\\r\n1\r\n", {"hi \x02|c01<CR>"}},
      {"a continued command", "!|L0001\\\r\n0A0E\r\n", {"!|L00010A0E<CR>"}},
      {"continued by a bare CR", "!|L0001\\\r0A0E\r", {"!|L00010A0E<CR>"}},
      {"continued by a bare LF", "!|L0001\\\n0A0E\r\n", {"!|L00010A0E<CR>"}},
      {"commands split across lines", "!|c02|L02\\\r\n030405|c01\r\n", {"!|c02|L02030405|c01<CR>"}},
      {"continued twice", "!|@00\\\r\n00a\\\r\nb\r\nc\r\n", {"!|@0000ab<CR>", "c"}},
      {"an escaped backslash ends the line", "!|@0000a\\\\\r\nb\r\n", {"!|@0000a\\\\<CR>", "b"}},
      {"three backslashes: one escaped, then continued",
       "!|@0000a\\\\\\\r\nb\r\n",
       {"!|@0000a\\\\b<CR>"}},
      {"an escaped byte stays escaped", "!|@0000\\|\\!\r\n", {"!|@0000\\|\\!<CR>"}},
      {"a text line is never continued", "text\\\r\nmore\r\n", {"text\\", "more"}},
      {"a continuation at the end of the input", "!|c0\\\r\n", {"!|c0<end>"}},
      {"a SAUCE record ends the text too",
       "a\r\nSAUCE00 x\r\n!|c01\r\n",
       {"a", "SAUCE00 x<past>", "!|c01<CR><past>"}},
      {"0x1A is dropped and the input read on",
       "a\x1A\r\n\x1A!|c\x1A"
       "01\r\nSAUCE00\r\n",
       {"a", "!|c01<CR><past>", "SAUCE00<past>"}},
      {"the text before a 0x1A in its line stays",
       "ab\x1A"
       "cd\r\nef\r\n",
       {"abcd", "ef<past>"}},
  };
  for (const auto& c : kCases) {
    for (size_t piece = 1; piece <= c.bytes.size() + 1; ++piece) {
      EXPECT_EQ(linesOf(c.bytes, piece), c.lines) << c.name << ", pieces of " << piece;
    }
  }
}

TEST(LineReader, CutsALineOverTheLimit) {
  std::string longLine(25, 'x');
  for (size_t piece : {1, 7, 100}) {
    EXPECT_EQ(linesOf(longLine + "\r\nnext\r\n" + longLine, piece, 10),
              (Lines{"xxxxxxxxxx<cut>", "next", "xxxxxxxxxx<end><cut>"}))
        << "pieces of " << piece;
  }
  // Exactly the limit, CR included, is not cut.
  EXPECT_EQ(linesOf("123456789\r\n", 3, 10), (Lines{"123456789"}));
}

}  // namespace
}  // namespace voxmere::preview
