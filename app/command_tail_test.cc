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

// Each option of the table as the parser takes it: in its place (with its
// value, and without), in another letter case, and after the board name's
// first word.
TEST(ParseCommandLine, FollowsTheOptionTable) {
  for (const OptionRow<Option>& row : voxmereOptions()) {
    if (row.key == Option::kEndOfOptions) continue;
    const bool valued = !row.value.empty();
    for (std::string_view spelled : {row.name, row.shortName}) {
      if (spelled.empty()) continue;
      const std::string name(spelled);
      SCOPED_TRACE(name);
      std::vector<std::string> inPlace = {name};
      if (valued) inPlace.emplace_back("SYSOP");
      if (!row.alone) inPlace.emplace_back("HARBOR");
      CommandLine command = parseCommandLine(inPlace);
      EXPECT_NE(command.action, CommandLine::Action::kRefused) << command.refusal;
      if (!row.alone) {
        EXPECT_EQ(command.nameArguments, std::vector<std::string>{"HARBOR"});
      }
      if (valued) {
        const std::string needs = "voxmere: " + name + " needs " + std::string(row.valueText) +
                                  "; try 'voxmere --help'\n";
        for (const std::vector<std::string>& without : {std::vector<std::string>{name},
                                                        {name, ""},
                                                        {name, "  ", "HARBOR"},
                                                        {name, "--bbs", "HARBOR"},
                                                        {name, "--BBS", "HARBOR"},
                                                        {name, "--", "HARBOR"}}) {
          EXPECT_EQ(parseCommandLine(without).refusal, needs) << without.size();
        }
      }

      const std::string other = otherCase(name);
      command = parseCommandLine({other, "HARBOR"});
      EXPECT_EQ(command.action, CommandLine::Action::kRefused);
      EXPECT_EQ(command.refusal,
                "voxmere: unknown option '" + other + "'; did you mean '" + name + "'?\n");

      for (const std::string& after : {name, other}) {
        command = parseCommandLine({"HARBOR", after});
        EXPECT_EQ(command.action, CommandLine::Action::kRefused);
        const std::string meant = name + (valued ? " " + std::string(row.value) : "");
        EXPECT_EQ(command.refusal,
                  row.alone ? "voxmere: " + after + " stands alone: voxmere " + name + "\n"
                            : "voxmere: " + after + " must come before the board name: voxmere " +
                                  meant + " HARBOR\n");
      }
    }
  }
}

TEST(ParseCommandLine, HiddenNamesAreKeptAsGivenInTheirOrder) {
  CommandLine command = parseCommandLine({"--hide", "sysop", "--bbs", "--hide", " John Doe ",
                                          "--hide", "-=X=-", "HARBOR", "--", "--hide"});
  EXPECT_EQ(command.action, CommandLine::Action::kRun) << command.refusal;
  EXPECT_TRUE(command.withBbs);
  EXPECT_EQ(command.hiddenNames, (std::vector<std::string>{"sysop", " John Doe ", "-=X=-"}));
  EXPECT_EQ(command.nameArguments, (std::vector<std::string>{"HARBOR", "--", "--hide"}));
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
  for (const Case& c : cases) EXPECT_EQ(bbsName(c.tail), c.name) << c.tail;
}

TEST(JoinArguments, SingleSpaces) {
  EXPECT_EQ(joinArguments({"HARBOR", "LIGHT", "", "DEPOT"}), "HARBOR LIGHT  DEPOT");
  EXPECT_EQ(joinArguments({}), "");
}

}  // namespace
}  // namespace voxmere
