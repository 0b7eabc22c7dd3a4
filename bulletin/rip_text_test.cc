#include "bulletin/rip_text.h"

#include <gtest/gtest.h>

namespace voxmere {
namespace {

TEST(InertRipText, NothingCanStartOrEndACommand) {
  struct Case {
    std::string text;
    std::string inert;
  } cases[] = {
      {"HARBOR LIGHT DEPOT", "HARBOR LIGHT DEPOT"},
      {"a|1M00000000000000000000^M", "a\\!1M00000000000000000000^M"},
      {"back\\slash", "back\\\\slash"},
      {"Hi!", "Hi\\!"},
      {"\\|", "\\\\\\!"},
      {std::string("\x01\x02\n\r\t\x1F\x7F", 7), "       "},
      {"\x80\xB3\xFF", "\x80\xB3\xFF"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(inertRipText(c.text), c.inert) << c.text;
}

}  // namespace
}  // namespace voxmere
