// The real file system: POSIX calls, with errno mapped to failure kinds.
#pragma once

#include <sys/types.h>

#include "runtime/file_system.h"
#include "runtime/interrupt.h"

namespace voxmere {

class PosixFileSystem final : public FileSystem {
 public:
  // An open, a read or a write that a signal cuts short is tried again,
  // unless `interrupts` says the signal asks the run to stop: then it
  // throws RunInterrupted. The folder's lock says kInterrupted instead.
  explicit PosixFileSystem(const Interrupts& interrupts) : interrupts_(interrupts) {}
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
  FileResult<std::string> currentFolder() override;
  FolderLock lockFolder(bool wait) override;
  void unlockFolder() override;

 private:
  int openUnlessStopped(const char* path, int flags, mode_t mode = 0) const;

  const Interrupts& interrupts_;
  int lockFd_ = -1;  // the folder, opened for its lock
};

}  // namespace voxmere
