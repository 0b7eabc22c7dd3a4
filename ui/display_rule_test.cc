#include "ui/display_rule.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace voxmere {
namespace {

// A display line as text, a highlighted character written as [c].
std::string shown(const DisplayLine& line) {
  std::string text;
  for (const DisplayCell& cell : line) {
    if (cell.highlighted) {
      text += '[';
      text += static_cast<char>(cell.byte);
      text += ']';
    } else {
      text += static_cast<char>(cell.byte);
    }
  }
  return text;
}

std::vector<std::string> shownLines(std::string_view text, int width) {
  std::vector<std::string> lines;
  for (const DisplayLine& line : displayLines(text, width)) lines.push_back(shown(line));
  return lines;
}

struct RuleCase {
  const char* name;
  std::string text;
  int width;
  std::vector<std::string> lines;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const RuleCase& c, std::ostream* out) { *out << c.name; }

class DisplayRuleTest : public testing::TestWithParam<RuleCase> {};

TEST_P(DisplayRuleTest, LaysOutTheText) {
  const RuleCase& c = GetParam();
  EXPECT_EQ(shownLines(c.text, c.width), c.lines);
  std::string first = c.lines.empty() ? "" : c.lines.front();
  EXPECT_EQ(shown(firstDisplayLine(c.text, c.width)), first);
}

const RuleCase kRuleCases[] = {
    {"Empty", "", 10, {}},
    {"FitsWhole", "Hello world", 11, {"Hello world"}},
    {"MarkerHighlightsNextCharacter", "E&xit now", 10, {"E[x]it now"}},
    {"DoubledMarkerShowsOneAmpersand", "A&&B", 10, {"A&B"}},
    {"TripleMarkerIsAmpersandThenMark", "A&&&BC", 10, {"A&[B]C"}},
    {"MarkerAtEndShowsNothing", "AB&", 10, {"AB"}},
    {"MarkersTakeNoCell", "&a&b&c&d&e", 5, {"[a][b][c][d][e]"}},
    {"MarkerBeforeLineEndIsDropped", "a&\rb", 5, {"a", "b"}},
    {"CarriageReturnEndsLine", "one\rtwo", 10, {"one", "two"}},
    {"LineFeedEndsLine", "one\ntwo", 10, {"one", "two"}},
    {"CrLfIsOneLineEnd", "one\r\ntwo", 10, {"one", "two"}},
    {"LfCrIsOneLineEnd", "one\n\rtwo", 10, {"one", "two"}},
    {"TwoCrsAreTwoLineEnds", "one\r\rtwo", 10, {"one", "", "two"}},
    {"CrLfCrLfIsTwoLineEnds", "one\r\n\r\ntwo", 10, {"one", "", "two"}},
    {"BreaksAtLastBlankKeepingIt", "aaa bbb ccc", 9, {"aaa bbb ", "ccc"}},
    {"BlankInPositionWPlusOneEndsLine", "aaaa bbbb", 4, {"aaaa", "bbbb"}},
    {"TabIsABreakPoint", "aaa\tbbb", 5, {"aaa\t", "bbb"}},
    {"LongWordIsCutAndItsRestSkipped", "abcdefgh ij", 5, {"abcde", "ij"}},
    {"CutWordRestSkippedToTab", "abcdefgh\tij", 5, {"abcde", "ij"}},
    {"CutWordRestSkippedToLineEnd", "abcdefgh\rij", 5, {"abcde", "ij"}},
    {"LongWordAfterShortOneMovesDown", "ab cdefghij", 5, {"ab ", "cdefg"}},
    {"ExactWidthFits", "abcde", 5, {"abcde"}},
    {"HighlightSurvivesWrap", "aaa &bcd", 5, {"aaa ", "[b]cd"}},
    {"ZeroWidthShowsNothing", "abc", 0, {}},
    // The status window's title line: "Todays callers to " (18), the board
    // name, " --- " and the 10-character date, on 39 cells.
    {"TitleLineShortNameShowsAll",
     "Todays callers to ABCDEF --- 01-02-2024",
     39,
     {"Todays callers to ABCDEF --- 01-02-2024"}},
    {"TitleLineSevenLetterNameEndsWithDashes",
     "Todays callers to ABCDEFG --- 01-02-2024",
     39,
     {"Todays callers to ABCDEFG --- ", "01-02-2024"}},
    {"TitleLineSeventeenLetterNameEndsWithDashes",
     "Todays callers to ABCDEFGHIJKLMNOPQ --- 01-02-2024",
     39,
     {"Todays callers to ABCDEFGHIJKLMNOPQ ---", "01-02-2024"}},
    {"TitleLineEighteenLetterNameEndsWithName",
     "Todays callers to ABCDEFGHIJKLMNOPQR --- 01-02-2024",
     39,
     {"Todays callers to ABCDEFGHIJKLMNOPQR ", "--- 01-02-2024"}},
    {"TitleLineTwentyTwoLetterNameDropsIt",
     "Todays callers to ABCDEFGHIJKLMNOPQRSTUV --- 01-02-2024",
     39,
     {"Todays callers to ", "ABCDEFGHIJKLMNOPQRSTUV --- 01-02-2024"}},
    {"TitleLineExampleBoardEndsAfterName",
     "Todays callers to HARBOR LIGHT DEPOT --- 01-02-2024",
     39,
     {"Todays callers to HARBOR LIGHT DEPOT ", "--- 01-02-2024"}},
    {"ProgressLineKeepsBothBlanks", "Working line  7", 39, {"Working line  7"}},
    {"HighBytesAreOrdinaryCharacters", "M\x81NCHEN \xCD\xCD", 39, {"M\x81NCHEN \xCD\xCD"}},
};

INSTANTIATE_TEST_SUITE_P(Cases, DisplayRuleTest, testing::ValuesIn(kRuleCases),
                         [](const testing::TestParamInfo<RuleCase>& info) {
                           return std::string(info.param.name);
                         });

// The first line of a text as long as a text may be is found without a
// look past it: the memory after its first page cannot even be read.
TEST(DisplayRule, FirstLineOfAHugeTextStopsEarly) {
  const auto page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
  const size_t size = (32767 / page + 1) * page;
  void* memory = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(memory, MAP_FAILED);
  char* bytes = static_cast<char*>(memory);
  std::fill(bytes, bytes + page, 'x');
  bytes[39] = ' ';
  ASSERT_EQ(::mprotect(bytes + page, size - page, PROT_NONE), 0);
  const std::string_view huge(bytes, 32767);
  EXPECT_EXIT(std::_Exit(shown(firstDisplayLine(huge, 39)) == std::string(39, 'x') ? 0 : 1),
              testing::ExitedWithCode(0), "");
  ::munmap(memory, size);
}

}  // namespace
}  // namespace voxmere
