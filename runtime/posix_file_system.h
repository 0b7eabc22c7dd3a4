// The real file system: POSIX calls, with errno mapped to failure kinds.
#pragma once

#include <dirent.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <optional>

#include "runtime/file_system.h"
#include "runtime/interrupt.h"

namespace voxmere {

// A file is handed to the disk in stretches of 8 MiB (0 to 8 MiB, 8 to 16
// MiB, ...) as it is written, so the disk writes while the rest is made and
// the flush at the end waits for little more than the last stretch.
inline constexpr int64_t kWritebackStretch = int64_t{8} << 20;

struct FileStretch {
  int64_t start;
  int64_t length;
  bool operator==(const FileStretch&) const = default;
};

// The stretch that a write of `written` bytes ending at `end` completed, the
// last one when it completed more; none when it completed none (or `end`
// is negative: not known).
std::optional<FileStretch> completedStretch(int64_t end, int64_t written);

// The calls by which the real file system reads a folder: the system's
// own, or a test's that make some of them fail. Each sets errno as the
// system call does.
class FolderCalls {
 public:
  virtual ~FolderCalls() = default;
  virtual DIR* openFolder(const char* path) { return ::opendir(path); }
  // The next entry; null at the end (errno as it was) or on a failure.
  virtual const dirent* nextEntry(DIR* folder) { return ::readdir(folder); }
  // stat(2), or lstat(2) when `followLink` is false.
  virtual int status(const char* path, struct stat* status, bool followLink) {
    return followLink ? ::stat(path, status) : ::lstat(path, status);
  }
  virtual void closeFolder(DIR* folder) { ::closedir(folder); }
};

class PosixFileSystem final : public FileSystem {
 public:
  // An open, a read or a write that a signal cuts short is tried again,
  // unless `interrupts` says the signal asks the run to stop: then it
  // throws RunInterrupted. The folder's lock says kInterrupted instead.
  // Folders are read through `folderCalls`.
  explicit PosixFileSystem(const Interrupts& interrupts,
                           FolderCalls& folderCalls = systemFolderCalls())
      : interrupts_(interrupts), folderCalls_(folderCalls) {}
  ~PosixFileSystem() override;
  PosixFileSystem(const PosixFileSystem&) = delete;
  PosixFileSystem& operator=(const PosixFileSystem&) = delete;

  FileResult<std::string> findFile(const std::string& name) override;
  FileResult<std::vector<DirectoryEntry>> findEntries(const std::string& name) override;
  FileResult<std::vector<DirectoryEntry>> listFolder(const std::string& folder) override;
  FileResult<std::string> findFolder(const std::string& name) override;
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
  static FolderCalls& systemFolderCalls();
  int openUnlessStopped(const char* path, int flags, mode_t mode = 0) const;
  // The entry of the kinds `wanted` takes that `name` denotes, links
  // followed, as findFile describes.
  template <typename Wanted>
  FileResult<std::string> findFollowingLinks(const std::string& name, Wanted wanted);
  template <typename Wanted>
  FileResult<std::vector<DirectoryEntry>> entriesOf(const std::string& folder,
                                                    const std::string& prefix,
                                                    const std::string& shownPrefix,
                                                    bool followLinks, Wanted wanted);

  const Interrupts& interrupts_;
  FolderCalls& folderCalls_;
  int lockFd_ = -1;  // the folder, opened for its lock
};

}  // namespace voxmere
