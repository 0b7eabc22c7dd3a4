#include "preview/skipped/skip_tally.h"

#include <gtest/gtest.h>

namespace voxmere::preview {
namespace {

TEST(SkipTally, CountsByWhatInTheOrderFirstMet) {
  SkipTally tally;
  EXPECT_TRUE(tally.empty());
  EXPECT_EQ(tally.summary(), "");
  tally.add("|C");
  tally.add("|L (truncated)");
  tally.add("|C");
  EXPECT_FALSE(tally.empty());
  EXPECT_EQ(tally.summary(), "skipped 2 |C, 1 |L (truncated)");
  tally.addFallbacks(3);
  EXPECT_EQ(tally.summary(), "skipped 2 |C, 1 |L (truncated); fallback glyph for 3 characters");
}

TEST(SkipTally, FallbacksAlone) {
  SkipTally tally;
  tally.addFallbacks(1);
  EXPECT_EQ(tally.summary(), "fallback glyph for 1 character");
}

TEST(SkipTally, EndlessKindsEndInOneCount) {
  SkipTally tally;
  for (int i = 0; i < 1000; ++i) tally.add("|" + std::to_string(i) + "X");
  std::string summary = tally.summary();
  EXPECT_TRUE(summary.starts_with("skipped 1 |0X, 1 |1X, ")) << summary;
  EXPECT_TRUE(summary.ends_with(", 1 |39X, 960 other commands")) << summary;
}

}  // namespace
}  // namespace voxmere::preview
