#include "app/file_probe.h"

#include <gtest/gtest.h>

#include "runtime/memory_file_system.h"

namespace voxmere {
namespace {

class FileProbeTest : public ::testing::Test {
 protected:
  bool fileExists(const Text& name) { return voxmere::fileExists(files, name); }
  void removeFileQuietly(const Text& name) { voxmere::removeFileQuietly(files, name); }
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

TEST_F(FileProbeTest, RemoveFileQuietly) {
  files.addFile("who.rip", "old");
  removeFileQuietly("Who.rip");
  EXPECT_FALSE(files.contents("who.rip"));

  files.addFile("WHO.RIP", "kept", /*readOnly=*/true);
  files.addFile(Text(79, 'A'), "kept");
  removeFileQuietly("Who.rip");
  removeFileQuietly("missing");
  removeFileQuietly(Text(79, 'A'));
  EXPECT_EQ(files.contents("WHO.RIP"), "kept");
  EXPECT_EQ(files.contents(Text(79, 'A')), "kept");

  files.addFile("OTHER", "kept");
  files.failCall(FileCall::kRemove, FileFailure::kWriteProtected);
  removeFileQuietly("OTHER");
  EXPECT_EQ(files.contents("OTHER"), "kept");
}

}  // namespace
}  // namespace voxmere
