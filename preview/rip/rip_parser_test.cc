#include "preview/rip/rip_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace voxmere::preview {
namespace {

// "name:arguments" for each command.
std::vector<std::string> commandsOf(const std::string& line) {
  std::vector<RipCommand> commands;
  splitCommands(line, commands);
  std::vector<std::string> shown;
  for (const RipCommand& command : commands) {
    shown.push_back(std::string(command.name) + ":" + std::string(command.arguments));
  }
  return shown;
}

using Shown = std::vector<std::string>;

TEST(SplitCommands, NamesAndArguments) {
  const struct {
    const char* line;
    Shown commands;
  } kCases[] = {
      {"!|c0E", {"c:0E"}},
      {"!|c02|L02030405", {"c:02", "L:02030405"}},
      {"!|1U090THD7G0000<><>", {"1U:090THD7G0000<><>"}},
      {"!|15L0102", {"15L:0102"}},
      {"!|123456789X", {"123456789X:"}},
      {"!|#|#|#", {"#:", "#:", "#:"}},
      {"!|*", {"*:"}},
      {"!|1K|*|w0000000000", {"1K:", "*:", "w:0000000000"}},
      {"!|@0000a\\|b|c01", {"@:0000a\\|b", "c:01"}},
      {"!|@0000a\\\\|c01", {"@:0000a\\\\", "c:01"}},
      {"!|@0000a\\!b", {"@:0000a\\!b"}},
      {"!|@0000end\\", {"@:0000end\\"}},
      {"!|c0E trailing words", {"c:0E trailing words"}},
      {"!|1", {"1:"}},
      {"!|12|c01", {"12:", "c:01"}},
      {"!|0123", {"0:123"}},
      {"!||c01|", {"c:01"}},
      {"!|", {}},
      {"!|\x1B"
       "0000",
       {"\x1B:0000"}},
      {"!|1\x1B"
       "0000q",
       {"1\x1B:0000q"}},
      {"!c01", {}},
      {"text |c01", {}},
      {"\x01|c01|L00000101", {"c:01", "L:00000101"}},
      {"text \x02|c0E", {"c:0E"}},
  };
  for (const auto& c : kCases) EXPECT_EQ(commandsOf(c.line), c.commands) << c.line;
}

TEST(CommandStart, BangCtrlAOrCtrlBBeforeABarAnywhere) {
  constexpr size_t kText = std::string_view::npos;  // no command starts
  const struct {
    const char* line;
    size_t start;
  } kCases[] = {
      {"!|c01", 0},         {"!|", 0},           {"!", kText},
      {" !|c01", 1},        {"|c01", kText},     {"\f!|c01", 1},
      {"\x01|c01", 0},      {"\x02|c01", 0},     {"\001c01", kText},
      {"text \x01|c01", 5}, {"a!|b\x02|c01", 1}, {"a!b\x02", kText},
      {"a\x02!|c01", 2},    {"|!", kText},       {"hi! |there", kText},
  };
  for (const auto& c : kCases) EXPECT_EQ(commandStart(c.line), c.start) << c.line;
}

TEST(DecodeText, Escapes) {
  const struct {
    const char* text;
    const char* drawn;
  } kCases[] = {
      {"plain", "plain"},   {"a\\\\b", "a\\b"}, {"a\\|b", "a|b"},
      {"a\\!b", "a!b"},     {"a\\nb", "anb"},   {"end\\", "end\\"},
      {"\\\\\\\\", "\\\\"}, {"\\\\\\|", "\\|"}, {"", ""},
  };
  for (const auto& c : kCases) EXPECT_EQ(decodeText(c.text), c.drawn) << c.text;
}

}  // namespace
}  // namespace voxmere::preview
