#include "app/file_probe.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "runtime/memory_file_system.h"

namespace voxmere {
namespace {

class FileProbeTest : public ::testing::Test {
 protected:
  bool fileExists(const Text& name) {
    FileResult<bool> found = voxmere::fileExists(files, name);
    EXPECT_TRUE(found.ok()) << name;
    return found.value;
  }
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
}

// A folder that cannot be read says nothing about the file: the failure
// is told as it is, never as a missing file.
TEST_F(FileProbeTest, AFolderThatCannotBeReadIsAFailure) {
  files.addFile("ACTIVITY.001", "x");
  for (FileFailure failure : {FileFailure::kDeviceFailure, FileFailure::kAccessRefused,
                              FileFailure::kDirectoryNotFound}) {
    files.failCall(FileCall::kFindFile, failure);
    const FileResult<bool> found = voxmere::fileExists(files, "Activity.001");
    EXPECT_EQ(found.error.failure, failure);
    EXPECT_EQ(found.error.systemError, systemErrorOf(failure));
  }
}

}  // namespace
}  // namespace voxmere
