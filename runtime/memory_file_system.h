// An in-memory file system for tests, with every call able to fail.
#pragma once

#include <map>
#include <string>

#include "runtime/file_system.h"

namespace voxmere {

enum class FileCall {
  kFindFile,
  kOpenForReading,
  kOpenForReadingAndWriting,
  kCreate,
  kRead,
  kWrite,
  kSize,
  kSeek,
  kClose,
  kRemove,
};

class MemoryFileSystem : public FileSystem {
 public:
  void addFile(const std::string& name, std::string bytes, bool readOnly = false);
  void addDirectory(const std::string& name);
  // The bytes of the file of exactly this name, if there is one.
  std::optional<std::string> contents(const std::string& name) const;
  // Every name, files and directories, in byte order.
  std::vector<std::string> names() const;

  // The `occurrence`-th call of that kind from now on fails with `failure`.
  void failCall(FileCall call, FileFailure failure, int occurrence = 1);
  // Writes store at most this many more bytes in all (a full disk).
  void setFreeSpace(size_t bytes) { freeSpace_ = bytes; }
  int callCount(FileCall call) const;
  int openHandles() const { return static_cast<int>(handles_.size()); }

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

 private:
  struct Entry {
    std::string bytes;
    bool readOnly = false;
    bool directory = false;
  };
  struct OpenFile {
    std::string name;
    size_t position = 0;
  };
  // Counts the call and answers the failure planned for it, if any.
  FileFailure enter(FileCall call);
  FileResult<FileHandle> openHandle(const std::string& name);

  std::map<std::string, Entry> entries_;
  std::map<FileHandle, OpenFile> handles_;
  std::map<FileCall, int> calls_;
  std::map<std::pair<FileCall, int>, FileFailure> plannedFailures_;
  size_t freeSpace_ = SIZE_MAX;
  FileHandle nextHandle_ = 3;
};

}  // namespace voxmere
