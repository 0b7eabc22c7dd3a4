#include "app/command_tail.h"

#include <gtest/gtest.h>

namespace voxmere {
namespace {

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
