// An in-memory file system for tests, with every call able to fail.
#pragma once

#include <map>
#include <string>

#include "runtime/file_system.h"

namespace voxmere {

enum class FileCall {
  kFindFile,
  kFindEntries,
  kListFolder,
  kSameFile,
  kOpenForReading,
  kCreateNew,
  kRead,
  kWrite,
  kFlushToDisk,
  kClose,
  kRename,
  kRemoveEntry,
  kFlushFolder,
  kLockFolder,
};

// The errno that the double gives with each kind of failure.
int systemErrorOf(FileFailure failure);

class MemoryFileSystem : public FileSystem {
 public:
  void addFile(const std::string& name, std::string bytes, bool readOnly = false);
  void addDirectory(const std::string& name);
  // A symbolic link to `target`, which need not exist.
  void addLink(const std::string& name, const std::string& target);
  // A FIFO or a device: an entry that is neither a file, a link nor a folder.
  void addSpecialFile(const std::string& name);
  // The bytes of the file of exactly this name, if there is one.
  std::optional<std::string> contents(const std::string& name) const;
  // Every name, files, links and directories, in byte order.
  std::vector<std::string> names() const;

  // The `occurrence`-th call of that kind from now on fails with `kind`
  // and its errno (systemErrorOf), or with `error` as given.
  void failCall(FileCall call, FileFailure kind, int occurrence = 1);
  void failCall(FileCall call, FileError error, int occurrence = 1);
  // Writes store at most this many more bytes in all (a full disk).
  void setFreeSpace(size_t bytes) { freeSpace_ = bytes; }
  // Another run holds the folder's lock: it is busy until waited for.
  void lockElsewhere() { lockedElsewhere_ = true; }
  // Locks are refused, as on some network file systems.
  void refuseLocks() { locksRefused_ = true; }
  bool folderLocked() const { return locked_; }
  int callCount(FileCall call) const;
  int openHandles() const { return static_cast<int>(handles_.size()); }

  FileResult<std::string> findFile(const std::string& name) override;
  FileResult<std::vector<DirectoryEntry>> findEntries(const std::string& name) override;
  // Names are flat: the entries of "dir" are those named "dir/NAME".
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
  void unlockFolder() override { locked_ = false; }

 private:
  struct Entry {
    std::string bytes;
    EntryKind kind = EntryKind::kFile;
    std::string target;  // of a link
  };
  struct OpenFile {
    std::string name;
    size_t position = 0;
  };
  // Counts the call and answers the failure planned for it, if any.
  FileError enter(FileCall call);
  // The entry `name` reaches, through a link; null when there is none.
  const Entry* reached(const std::string& name) const;

  std::map<std::string, Entry> entries_;
  std::map<FileHandle, OpenFile> handles_;
  std::map<FileCall, int> calls_;
  std::map<std::pair<FileCall, int>, FileError> plannedFailures_;
  size_t freeSpace_ = SIZE_MAX;
  FileHandle nextHandle_ = 3;
  bool lockedElsewhere_ = false;
  bool locksRefused_ = false;
  bool locked_ = false;
};

}  // namespace voxmere
