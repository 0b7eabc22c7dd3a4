#include "runtime/text.h"

#include <gtest/gtest.h>

#include "testing/raised_error.h"
#include "testing/runtime_forms.h"

namespace voxmere {
namespace {

TEST(TextFind, Cases) {
  struct Case {
    Text text;
    Text pattern;
    int expected;
  } cases[] = {
      {"abc", "", 1},
      {"", "", 0},
      {"", "a", 0},
      {"abc", "abcd", 0},
      {"a[b]c[", "[", 2},
      {"abc", "c", 3},
      {"ab", "bps", 0},
      {"2400BPS", "bps", 0},
      {"x bps bps", "bps", 3},
      {"aab", "ab", 2},
      {std::string("a\0b", 3), std::string("\0", 1), 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(textFind(c.text, c.pattern), c.expected) << c.text << " / " << c.pattern;
  }
}

TEST(TextEquals, IsExactByteComparison) {
  EXPECT_TRUE(textEquals("a", "a"));
  EXPECT_FALSE(textEquals("a", "a "));
  EXPECT_FALSE(textEquals("A", "a"));
  EXPECT_TRUE(textEquals("", ""));
}

TEST(TextCut, LeftAndMidClipAtTheEnd) {
  EXPECT_EQ(textLeft("abc", 0), "");
  EXPECT_EQ(textLeft("abc", 10), "abc");
  EXPECT_EQ(textLeft("abc", 2), "ab");
  EXPECT_EQ(textMid("abc", 4, 1), "");
  EXPECT_EQ(textMid("abc", 2, 100), "bc");
  EXPECT_EQ(textMid("abc", 1, 0), "");
  EXPECT_EQ(textMid("abc", 3, 1), "c");
  EXPECT_EQ(textMid("abc", 32767, 1), "");
}

TEST(TextCut, BadArgumentsAreError5) {
  EXPECT_EQ(raisedErrorOf([] { textLeft("abc", -1); }), 5);
  EXPECT_EQ(raisedErrorOf([] { textMid("abc", 0, 1); }), 5);
  EXPECT_EQ(raisedErrorOf([] { textMid("abc", 9, -1); }), 5);  // negative count beyond the end
  EXPECT_EQ(raisedErrorOf([] { textMid("", 1, -1); }), 5);
}

TEST(TextJoin, LimitIs32767Bytes) {
  const Text full(kTextMax, 'x');
  EXPECT_EQ(textLength(full), 32767);
  EXPECT_EQ(raisedErrorOf([&] { textConcat(full, "y"); }), 5);
  EXPECT_EQ(raisedErrorOf([&] { textConcat("y", full); }), 5);
  EXPECT_EQ(textConcat(full, ""), full);
  EXPECT_EQ(textConcat("", full), full);
  EXPECT_EQ(textConcat("ab", "cd"), "abcd");

  Text variable = full;
  EXPECT_EQ(raisedErrorOf([&] { textAppend(variable, "y"); }), 5);
  EXPECT_EQ(variable, full) << "a failed append leaves the variable as it was";
  textAppend(variable, "");
  EXPECT_EQ(variable, full);

  Text half(16383, 'a');
  textAppend(half, Text(16384, 'b'));
  EXPECT_EQ(textLength(half), 32767);
}

TEST(TextValue, CopiesAreIndependent) {
  Text a = "abc";
  Text b = a;
  textAppend(b, "d");
  EXPECT_EQ(a, "abc");
  EXPECT_EQ(b, "abcd");
}

}  // namespace
}  // namespace voxmere
