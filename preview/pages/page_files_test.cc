#include "preview/pages/page_files.h"

#include <gtest/gtest.h>

namespace voxmere::preview {
namespace {

TEST(PageNames, TheInputWithoutItsLastExtension) {
  const struct {
    const char* path;
    const char* stem;
  } kCases[] = {
      {"WHO.RIP", "WHO"},
      {"dir/WHO.RIP", "dir/WHO"},
      {"./WHO.RIP", "./WHO"},
      {"a.tar.rip", "a.tar"},
      {"WHO", "WHO"},
      {"WHO.", "WHO"},
      {".hidden", ".hidden"},
      {"dir/.rip", "dir/.rip"},
      {"dir.x/WHO", "dir.x/WHO"},
      {"out.png", "out"},
  };
  for (const auto& c : kCases) EXPECT_EQ(withoutExtension(c.path), c.stem) << c.path;
  EXPECT_EQ(pageFileName("dir/WHO.RIP", 3), "dir/WHO-3.png");
  EXPECT_EQ(pageFileName("WHO", 12), "WHO-12.png");
}

}  // namespace
}  // namespace voxmere::preview
