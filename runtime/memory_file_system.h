// An in-memory file system for tests, with every call able to fail.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "runtime/file_system.h"

namespace voxmere {

enum class FileCall {
  kFindFile,
  kFindEntries,
  kListFolder,
  kFindFolder,
  kSameFile,
  kEntryKind,
  kOpenForReading,
  kOpenRegularFile,
  kLinkTarget,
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

// How the folder tells names apart.
enum class LetterCase {
  // Names differ by letter case, as on Linux's own file systems.
  kSignificant,
  // One entry per name whatever its letter case; a rename over an entry
  // gives it the new name (a FUSE FAT mount).
  kIgnored,
  // The same, but a rename over an entry keeps that entry's name: renaming
  // WHO.TMP over who.rip leaves the new file named who.rip (Linux's vfat,
  // shares of it).
  kIgnoredKeepingTheOldName,
};

// Where the double's folder stands, for the lines that name it.
inline constexpr const char* kMemoryFolderPath = "/srv/bbs";

// The errno that the double gives with each kind of failure.
int systemErrorOf(FileFailure failure);

class MemoryFileSystem : public FileSystem {
 public:
  explicit MemoryFileSystem(LetterCase letterCase = LetterCase::kSignificant);

  // Another run's view of the same folder, as a second process has it: the
  // entries, the free space and the lock are shared (a view may be used on
  // a thread of its own); open files, call counts and planned failures are
  // each view's own.
  MemoryFileSystem viewForAnotherRun() const;

  // Where letter case is ignored, these replace an entry of the same name
  // in another letter case.
  void addFile(const std::string& name, std::string bytes, bool readOnly = false);
  void addDirectory(const std::string& name);
  // A symbolic link to `target`, which need not exist.
  void addLink(const std::string& name, const std::string& target);
  // A FIFO or a device: an entry that is neither a file, a link nor a folder.
  void addSpecialFile(const std::string& name);
  // Fills `count` bytes at `out` with a file's bytes from `offset` on.
  using ByteSource = std::function<void(uint64_t offset, char* out, size_t count)>;
  // A file of `size` bytes made as they are read and never held whole, so
  // that a log far bigger than the memory can be read; it has no contents().
  void addGeneratedFile(const std::string& name, uint64_t size, ByteSource bytes);
  // The bytes of the file of exactly this name, if there is one.
  std::optional<std::string> contents(const std::string& name) const;
  // Every name, files, links and directories, in byte order.
  std::vector<std::string> names() const;
  // Every name with what it holds: a file's bytes, "<folder>", "<link to
  // TARGET>" or "<FIFO or device>"; for comparing a whole folder before and
  // after.
  std::map<std::string, std::string> snapshot() const;

  // The `occurrence`-th call of that kind from now on fails with `kind`
  // and its errno (systemErrorOf), or with `error` as given. A lock call
  // that fails is kUnsupported, or kInterrupted for EINTR.
  void failCall(FileCall call, FileFailure kind, int occurrence = 1);
  void failCall(FileCall call, FileError error, int occurrence = 1);
  // Writes store at most this many more bytes in all (a full disk).
  void setFreeSpace(size_t bytes);
  // Another run holds the folder's lock: it is busy until waited for.
  void lockElsewhere();
  // Locks are refused, as on some network file systems.
  void refuseLocks();
  // Whether this view holds the folder's lock.
  bool folderLocked() const;
  int callCount(FileCall call) const;
  int openHandles() const { return static_cast<int>(handles_.size()); }

  FileResult<std::string> findFile(const std::string& name) override;
  FileResult<std::vector<DirectoryEntry>> findEntries(const std::string& name) override;
  // Names are flat: the entries of "dir" are those named "dir/NAME". A
  // link in the folder part of a name is followed, to its target's entries.
  FileResult<std::vector<DirectoryEntry>> listFolder(const std::string& folder) override;
  FileResult<std::string> findFolder(const std::string& name) override;
  // kMemoryFolderPath, and the folder part of `name` after it.
  std::string folderPathOf(const std::string& name) override;
  FileResult<bool> sameFile(FileHandle handle, const std::string& name) override;
  FileResult<std::optional<EntryKind>> entryKind(const std::string& name) override;
  FileResult<FileHandle> openForReading(const std::string& name) override;
  FileResult<RegularFile> openRegularFile(const std::string& name) override;
  FileResult<std::string> linkTarget(const std::string& name) override;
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
  struct Folder;
  struct OpenFile {
    uint64_t file;  // the inode
    size_t position = 0;
  };
  explicit MemoryFileSystem(std::shared_ptr<Folder> folder);
  // Counts the call and answers the failure planned for it, if any.
  FileError enter(FileCall call);

  std::shared_ptr<Folder> folder_;
  std::map<FileHandle, OpenFile> handles_;
  std::map<FileCall, int> calls_;
  std::map<std::pair<FileCall, int>, FileError> plannedFailures_;
  FileHandle nextHandle_ = 3;
};

}  // namespace voxmere
