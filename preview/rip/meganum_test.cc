#include "preview/rip/meganum.h"

#include <gtest/gtest.h>

namespace voxmere::preview {
namespace {

TEST(MegaNum, EdgeValues) {
  const struct {
    const char* digits;
    std::optional<int> value;
  } kCases[] = {
      {"0", 0},
      {"9", 9},
      {"A", 10},
      {"Z", 35},
      {"10", 36},
      {"00", 0},
      {"0Z", 35},
      {"1Z", 71},
      {"ZZ", 1295},
      {"000V", 31},
      {"0XPM", 43690},
      {"1BLC", 61680},
      {"ZZZZ", 1679615},
      {"ZZZZZ", 60466175},
      {"", std::nullopt},
      {"ZZZZZZ", std::nullopt},
      {"a", std::nullopt},
      {"z0", std::nullopt},
      {"-1", std::nullopt},
      {" 1", std::nullopt},
      {"1 ", std::nullopt},
      {"1!", std::nullopt},
      {"\\|", std::nullopt},
      {"\x80"
       "0",
       std::nullopt},
  };
  for (const auto& c : kCases) EXPECT_EQ(megaNum(c.digits), c.value) << "'" << c.digits << "'";
}

TEST(ArgumentReader, ReadsFixedWidthsThenText) {
  ArgumentReader args("0X1Shello world");
  EXPECT_EQ(args.number(2), 33);
  EXPECT_EQ(args.number(2), 64);
  EXPECT_TRUE(args.ok());
  EXPECT_EQ(args.text(), "hello world");
}

TEST(ArgumentReader, TheFirstFaultSticks) {
  const struct {
    const char* arguments;
    ArgumentFault fault;
  } kCases[] = {
      {"0102", ArgumentFault::kNone},     {"010", ArgumentFault::kTruncated},
      {"", ArgumentFault::kTruncated},    {"0a02", ArgumentFault::kBadNumber},
      {"01a", ArgumentFault::kTruncated}, {"a1", ArgumentFault::kBadNumber},
  };
  for (const auto& c : kCases) {
    ArgumentReader args(c.arguments);
    args.number(2);
    int second = args.number(2);
    EXPECT_EQ(args.fault(), c.fault) << "'" << c.arguments << "'";
    if (c.fault != ArgumentFault::kNone) {
      EXPECT_EQ(second, 0) << "'" << c.arguments << "'";
    }
  }
}

}  // namespace
}  // namespace voxmere::preview
