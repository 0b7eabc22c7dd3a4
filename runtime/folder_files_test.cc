#include "runtime/folder_files.h"

#include <gtest/gtest.h>

#include "runtime/memory_file_system.h"

namespace voxmere {
namespace {

// A file whose status says less than it holds, as a kernel's pipe in a
// file's guise says 0 and streams on.
class UnderstatedSizes final : public MemoryFileSystem {
 public:
  FileResult<RegularFile> openRegularFile(const std::string& name) override {
    FileResult<RegularFile> opened = MemoryFileSystem::openRegularFile(name);
    opened.value.size = 0;
    return opened;
  }
};

// The read is bounded before it starts: by the size the open found, and a
// file over the reader's bound is not read at all.
TEST(ReadRegularFile, NeverReadsPastTheSizeItFound) {
  UnderstatedSizes streaming;
  streaming.addFile("trace", std::string(64 * 1024, 'x'));
  std::string error;
  EXPECT_EQ(readRegularFile(streaming, "trace", 1024, "too large", error), "");
  EXPECT_EQ(streaming.callCount(FileCall::kRead), 0);
  EXPECT_EQ(streaming.openHandles(), 0);

  MemoryFileSystem files;
  files.addFile("small", "1234");
  files.addFile("large", "12345");
  files.addLink("link", "small");
  EXPECT_EQ(readRegularFile(files, "small", 4, "too large", error), "1234");
  EXPECT_EQ(readRegularFile(files, "large", 4, "too large", error), std::nullopt);
  EXPECT_EQ(error, "too large");
  EXPECT_EQ(readRegularFile(files, "link", 4, "too large", error), std::nullopt);
  EXPECT_EQ(error, "is a symbolic link, not read");
  files.failCall(FileCall::kRead, FileFailure::kDeviceFailure);
  EXPECT_EQ(readRegularFile(files, "small", 4, "too large", error), std::nullopt);
  EXPECT_EQ(error, "Input/output error");
  EXPECT_EQ(files.callCount(FileCall::kRead), 2) << "the large file was not read";
  EXPECT_EQ(files.openHandles(), 0);
}

}  // namespace
}  // namespace voxmere
