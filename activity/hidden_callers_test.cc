#include "activity/hidden_callers.h"

#include <gtest/gtest.h>

namespace voxmere {
namespace {

TEST(HiddenCallers, NamesMatchTrimmedInAnyAsciiLetterCase) {
  const HiddenCallers hidden({"john doe", "  SYSOP ", "M\x81LLER"});
  struct Case {
    const char* nameField;
    bool hidden;
  } cases[] = {
      {"JOHN DOE", true},   {"John Doe ", true}, {"  john doe   ", true},
      {"SYSOP", true},      {"sysop", true},     {"JOHN  DOE", false},   // the spaces inside count
      {"JOHN DOES", false}, {"JOHN", false},     {"\tJOHN DOE", false},  // only spaces are trimmed
      {"", false},          {"M\x81LLER", true}, {"m\x81ller", true},
      {"M\x9ALLER", false},  // letters outside ASCII are compared byte for byte
  };
  for (const Case& c : cases) EXPECT_EQ(hidden.hides(c.nameField), c.hidden) << c.nameField;
  EXPECT_FALSE(hidden.empty());
  EXPECT_TRUE(HiddenCallers().empty());
  EXPECT_FALSE(HiddenCallers().hides("JOHN DOE"));
}

}  // namespace
}  // namespace voxmere
