#include "app/file_probe.h"

#include <gtest/gtest.h>

#include "runtime/memory_file_system.h"

namespace voxmere {
namespace {

class FileProbeTest : public ::testing::Test {
 protected:
  bool fileExists(const Text& name) { return voxmere::fileExists(files, name); }
  MemoryFileSystem files;
};

TEST_F(FileProbeTest, FileExists) {
  files.addFile("ACTIVITY.001", "x", /*readOnly=*/true);
  files.addDirectory("WHO.RIP");
  EXPECT_TRUE(fileExists("Activity.001"));
  EXPECT_FALSE(fileExists("Who.rip")) << "a directory is not a file";
  EXPECT_FALSE(fileExists("missing"));
  int lookups = files.callCount(FileCall::kFindFile);
  EXPECT_FALSE(fileExists(""));
  EXPECT_FALSE(fileExists(Text(79, 'A')));
  EXPECT_EQ(files.callCount(FileCall::kFindFile), lookups) << "bad names never reach the disk";
  files.failCall(FileCall::kFindFile, FileFailure::kDriveNotReady);
  EXPECT_FALSE(fileExists("Activity.001"));
}

}  // namespace
}  // namespace voxmere
