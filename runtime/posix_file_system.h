// The real file system: POSIX calls, with errno mapped to failure kinds.
#pragma once

#include "runtime/file_system.h"

namespace voxmere {

class PosixFileSystem final : public FileSystem {
 public:
  FileResult<std::string> findFile(const std::string& name) override;
  FileResult<FileHandle> openForReading(const std::string& name) override;
  FileResult<FileHandle> openForReadingAndWriting(const std::string& name) override;
  FileResult<FileHandle> create(const std::string& name) override;
  FileResult<size_t> read(FileHandle handle, char* buffer, size_t size) override;
  FileResult<size_t> write(FileHandle handle, const char* data, size_t size) override;
  FileResult<int64_t> size(FileHandle handle) override;
  FileFailure seek(FileHandle handle, int64_t offset) override;
  void close(FileHandle handle) override;
  FileFailure remove(const std::string& name) override;
};

}  // namespace voxmere
