#include "bulletin/rip_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/bulletin_forms.h"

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
      // No board code (@CLS@, @PAUSE@, a colour) can be formed from it.
      {"@CLS@",
       "\xA6"
       "CLS\xA6"},
      {"@PAUSE@ @1F@",
       "\xA6"
       "PAUSE\xA6 \xA6"
       "1F\xA6"},
      {"jane@home", "jane\xA6home"},
      {"\xA6", "\xA6"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(inertRipText(c.text), c.inert) << c.text;
}

}  // namespace
}  // namespace voxmere

namespace voxmere {
namespace {

// Every byte that needs care, at every place of a longer text.
TEST(InertRipText, CareBytesAnywhereInALongText) {
  const std::string care = std::string("\\!|@\x7F\x01\x1F", 7) + '\0';
  for (char byte : care) {
    for (size_t at = 0; at < 40; ++at) {
      std::string text(40, 'x');
      text[at] = byte;
      std::string replacement = byte == '\\'                   ? "\\\\"
                                : (byte == '!' || byte == '|') ? "\\!"
                                : byte == '@'                  ? "\xA6"
                                                               : " ";
      std::string expected = std::string(at, 'x') + replacement + std::string(39 - at, 'x');
      EXPECT_EQ(inertRipText(text), expected) << "byte " << int(byte) << " at " << at;
    }
  }
  EXPECT_EQ(inertRipText(std::string(100, '\xB3')), std::string(100, '\xB3'));
}

// A text is inert as it stands exactly when making it inert changes
// nothing: at every length, with a byte that needs care at every place.
TEST(InertRipText, InertAsItStandsWhenMakingItInertChangesNothing) {
  const std::string care = std::string("\\!|@\x7F\x01\x1F", 7) + '\0';
  for (size_t length = 0; length <= 40; ++length) {
    std::vector<std::string> texts = {std::string(length, '\xB3')};
    for (char byte : care) {
      for (size_t at = 0; at < length; ++at) {
        texts.push_back(std::string(length, 'x'));
        texts.back()[at] = byte;
      }
    }
    for (const std::string& text : texts) {
      const bool inert = inertRipText(text) == text;
      EXPECT_EQ(isInertRipText(text), inert) << text.size() << ": " << text;
    }
  }
}

}  // namespace
}  // namespace voxmere
