// The real file system: POSIX calls, with errno mapped to failure kinds.
#pragma once

#include "runtime/file_system.h"

namespace voxmere {

class PosixFileSystem final : public FileSystem {
 public:
  PosixFileSystem() = default;
  ~PosixFileSystem() override;
  PosixFileSystem(const PosixFileSystem&) = delete;
  PosixFileSystem& operator=(const PosixFileSystem&) = delete;

  FileResult<std::string> findFile(const std::string& name) override;
  FileResult<std::vector<DirectoryEntry>> findEntries(const std::string& name) override;
  FileResult<std::vector<DirectoryEntry>> listFolder(const std::string& folder) override;
  FileResult<bool> sameFile(FileHandle handle, const std::string& name) override;
  FileResult<FileHandle> openForReading(const std::string& name) override;
  FileResult<FileHandle> createNew(const std::string& name) override;
  FileResult<size_t> read(FileHandle handle, char* buffer, size_t size) override;
  FileResult<size_t> write(FileHandle handle, const char* data, size_t size) override;
  FileError flushToDisk(FileHandle handle) override;
  void close(FileHandle handle) override;
  FileError rename(const std::string& from, const std::string& to) override;
  FileError removeEntry(const std::string& name) override;
  FileError flushFolder() override;
  FolderLock lockFolder(bool wait) override;
  void unlockFolder() override;

 private:
  int lockFd_ = -1;  // the folder, opened for its lock
};

}  // namespace voxmere
