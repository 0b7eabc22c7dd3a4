#include "app/command_tail.h"

#include <gtest/gtest.h>

#include "app/options.h"

namespace voxmere {
namespace {

// Every ASCII letter of `name` in the other case.
std::string otherCase(std::string_view name) {
  std::string flipped(name);
  for (char& c : flipped) {
    if (c >= 'a' && c <= 'z') {
      c = static_cast<char>(c - 32);
    } else if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c + 32);
    }
  }
  return flipped;
}

// Each option of the table as the parser takes it: in its place, in another
// letter case, and after the board name's first word.
TEST(ParseCommandLine, FollowsTheOptionTable) {
  for (const OptionRow<Option>& row : voxmereOptions()) {
    if (row.key == Option::kEndOfOptions) continue;
    for (std::string_view spelled : {row.name, row.shortName}) {
      if (spelled.empty()) continue;
      const std::string name(spelled);
      SCOPED_TRACE(name);
      std::vector<std::string> inPlace = {name};
      if (!row.alone) inPlace.emplace_back("HARBOR");
      CommandLine command = parseCommandLine(inPlace);
      EXPECT_NE(command.action, CommandLine::Action::kRefused) << command.refusal;
      if (!row.alone) {
        EXPECT_EQ(command.nameArguments, std::vector<std::string>{"HARBOR"});
      }

      const std::string other = otherCase(name);
      command = parseCommandLine({other, "HARBOR"});
      EXPECT_EQ(command.action, CommandLine::Action::kRefused);
      EXPECT_EQ(command.refusal,
                "voxmere: unknown option '" + other + "'; did you mean '" + name + "'?\n");

      for (const std::string& after : {name, other}) {
        command = parseCommandLine({"HARBOR", after});
        EXPECT_EQ(command.action, CommandLine::Action::kRefused);
        EXPECT_EQ(command.refusal,
                  row.alone ? "voxmere: " + after + " stands alone: voxmere " + name + "\n"
                            : "voxmere: " + after + " must come before the board name: voxmere " +
                                  name + " HARBOR\n");
      }
    }
  }
}

TEST(BbsName, Cases) {
  using std::string_literals::operator""s;
  struct Case {
    Text tail;
    Text name;
  } cases[] = {
      {"", ""},
      {"    ", ""},
      {"harbor light depot", "HARBOR LIGHT DEPOT"},
      {"  abc Def  ", "ABC DEF  "},
      {"\tabc", "\tABC"},
      {"ab\rcd", "AB"},
      {"ab\0cd"s, "AB"},
      {"z\x84rich caf\x82", "Z\x84RICH CAF\x82"},
      {"a-z{}[]", "A-Z{}[]"},
  };
  for (const Case& c : cases) EXPECT_EQ(boardName(c.tail), c.name) << c.tail;
}

TEST(JoinArguments, SingleSpaces) {
  EXPECT_EQ(joinArguments({"HARBOR", "LIGHT", "", "DEPOT"}), "HARBOR LIGHT  DEPOT");
  EXPECT_EQ(joinArguments({}), "");
}

}  // namespace
}  // namespace voxmere
