#include "runtime/number.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>

#include "testing/raised_error.h"
#include "testing/runtime_forms.h"

namespace voxmere {
namespace {

TEST(NumberText, Table) {
  struct Case {
    float value;
    const char* text;
  } cases[] = {
      {0.0f, " 0"},
      {-0.0f, " 0"},
      {1.0f, " 1"},
      {19.0f, " 19"},
      {-3.0f, "-3"},
      {0.5f, " .5"},
      {-0.25f, "-.25"},
      {123.456f, " 123.456"},
      {1.0f / 3.0f, " .3333333"},
      {2.0f / 3.0f, " .6666667"},
      {9999999.0f, " 9999999"},
      {12345678.0f, " 1.234568E+07"},
      {10000000.0f, " 1E+07"},
      {0.0000001f, " .0000001"},
      {0.00000012f, " 1.2E-07"},
      {1e-10f, " 1E-10"},
      {1e+38f, " 1E+38"},  // 9.99999968E+37: the carry leaves the first digit
      {-1e+38f, "-1E+38"},
      {std::numeric_limits<float>::max(), " 3.402823E+38"},
      {std::numeric_limits<float>::denorm_min(), " 1.401298E-45"},
      {1234567.0f, " 1234567"},
      {0.1f, " .1"},
      {100.0f, " 100"},
      {32767.0f, " 32767"},
      {-32768.0f, "-32768"},
      {1.5e-7f, " 1.5E-07"},
  };
  for (const Case& c : cases) EXPECT_EQ(numberText(c.value), c.text) << c.value;
}

TEST(NumberText, WholeNumbersOfTheProgressLine) {
  for (int i = 1; i <= 19; ++i) {
    EXPECT_EQ(numberText(static_cast<float>(i)), " " + std::to_string(i));
  }
}

TEST(RoundToInteger, TiesGoToEven) {
  struct Case {
    float value;
    int expected;
  } cases[] = {
      {2.5f, 2},         {3.5f, 4},         {-2.5f, -2},         {-3.5f, -4},         {0.5f, 0},
      {1.5f, 2},         {2.4999998f, 2},   {2.5000002f, 3},     {19.0f, 19},         {-0.4f, 0},
      {32767.0f, 32767}, {32767.4f, 32767}, {-32768.4f, -32768}, {-32768.5f, -32768},
  };
  for (const Case& c : cases) EXPECT_EQ(roundToInteger(c.value), c.expected) << c.value;
}

TEST(RoundToInteger, OutOfRangeIsError6) {
  for (float value : {32767.5f, 32768.0f, -32768.6f, -32769.0f, 1e30f,
                      std::numeric_limits<float>::infinity(), std::nanf("")}) {
    EXPECT_EQ(raisedErrorOf([=] { roundToInteger(value); }), 6) << value;
  }
}

TEST(Singles, ConversionAndExactComparison) {
  EXPECT_EQ(integerToSingle(-32768), -32768.0f);
  EXPECT_EQ(integerToSingle(32767), 32767.0f);
  EXPECT_EQ(compareSingles(19.0f, 19.0f), std::partial_ordering::equivalent);
  EXPECT_EQ(compareSingles(18.999998f, 19.0f), std::partial_ordering::less);
  EXPECT_EQ(compareSingles(20.0f, 19.0f), std::partial_ordering::greater);
}

TEST(DateText, MonthDayYear) {
  EXPECT_EQ(dateText(localTime(1999, 12, 31, 12, 0, 0)), "12-31-1999");
  EXPECT_EQ(dateText(localTime(2000, 1, 5, 12, 0, 0)), "01-05-2000");
  EXPECT_EQ(dateText(localTime(1980, 1, 1, 12, 0, 0)), "01-01-1980");
  EXPECT_EQ(dateText(localTime(2099, 12, 31, 12, 0, 0)), "12-31-2099");
  Text today = dateText(std::chrono::system_clock::now());
  ASSERT_EQ(today.size(), 10u);
  EXPECT_EQ(today[2], '-');
  EXPECT_EQ(today[5], '-');
}

}  // namespace
}  // namespace voxmere
