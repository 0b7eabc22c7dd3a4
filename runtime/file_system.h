// The one seam between the program and the operating system's files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace voxmere {

// How a file call failed, as the board's file layer tells failures apart.
enum class FileFailure {
  kNone,
  kNotFound,
  kDirectoryNotFound,
  kNoFreeHandle,
  kDirectoryFull,
  kAccessRefused,
  kSharingViolation,
  kWriteProtected,
  kDriveNotReady,
  kUnreadableMedium,
  kDeviceFailure,
  kOutOfMemory,
};

std::string_view fileFailureName(FileFailure failure);

// A failure, and the system's own error number for it (errno; 0 for none).
struct FileError {
  FileFailure failure = FileFailure::kNone;
  int systemError = 0;
  bool ok() const { return failure == FileFailure::kNone; }
};

template <typename T>
struct FileResult {
  T value{};
  FileError error;
  bool ok() const { return error.ok(); }
};

using FileHandle = int;

// What a directory entry is, as the replacement of the bulletin sees it.
enum class EntryKind { kFile, kReadOnlyFile, kLink, kDirectory, kOther };

struct DirectoryEntry {
  std::string name;
  EntryKind kind;
  bool operator==(const DirectoryEntry&) const = default;
};

enum class FolderLock { kTaken, kBusy, kInterrupted, kUnsupported };

// What openRegularFile found at a name.
struct RegularFile {
  // What the entry is; only a regular file (kFile, kReadOnlyFile) is opened.
  EntryKind kind = EntryKind::kOther;
  FileHandle handle = -1;  // open for reading
  uint64_t size = 0;       // its size when it was opened
  bool opened() const { return kind == EntryKind::kFile || kind == EntryKind::kReadOnlyFile; }
};

// Names are relative to the current directory, the board's folder.
class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // The name on disk of the ordinary file (not a directory) that `name`
  // denotes: an exact match first, else the first entry in byte order that
  // equals it ignoring ASCII case.
  virtual FileResult<std::string> findFile(const std::string& name) = 0;
  // Every entry of the folder whose name equals `name` ignoring ASCII case,
  // in byte order, with its kind (a link is not followed). A file whose
  // permission bits grant write access to nobody is read-only.
  virtual FileResult<std::vector<DirectoryEntry>> findEntries(const std::string& name) = 0;
  // Every entry of `folder` ("." for the current one) but "." and "..", by
  // its name in the folder, with its kind (a link is not followed), in byte
  // order.
  virtual FileResult<std::vector<DirectoryEntry>> listFolder(const std::string& folder) = 0;
  // The name on disk of the folder (a link to one followed) that `name`
  // denotes, chosen as findFile chooses.
  virtual FileResult<std::string> findFolder(const std::string& name) = 0;
  // findFile, findEntries, listFolder and findFolder read the folder whole:
  // a failure of any of its calls is theirs, but for an entry that went
  // away while it was read, which is passed over.

  // The folder that holds `name`, as a full path, for the lines that name
  // it; "the current folder" when the current folder's path cannot be had.
  virtual std::string folderPathOf(const std::string& name) = 0;
  // Whether the entry `name` (a link is not followed) is the file open as
  // `handle`: the same device and inode; false when there is no such entry.
  // On a folder that ignores letter case, another case of a name can be the
  // very same file.
  virtual FileResult<bool> sameFile(FileHandle handle, const std::string& name) = 0;
  // What the entry `name` is now, as listFolder tells it (a link is not
  // followed); none when there is no such entry.
  virtual FileResult<std::optional<EntryKind>> entryKind(const std::string& name) = 0;
  virtual FileResult<FileHandle> openForReading(const std::string& name) = 0;
  // Opens `name` for reading only if it is a regular file itself, so that a
  // planted entry is never read and nothing waits: a link as its last part
  // is not followed, a FIFO or a device not waited on, a folder not read.
  // Such an entry is no failure: it is not opened, and its kind says what
  // it is. Links in the folder part of the name are followed.
  virtual FileResult<RegularFile> openRegularFile(const std::string& name) = 0;
  // The target that the link `name` holds.
  virtual FileResult<std::string> linkTarget(const std::string& name) = 0;
  // Creates `name` for writing; fails if any entry of that name exists (a
  // link is never followed). The file is writable by its owner whatever the
  // umask; its other permission bits follow the umask. A file system that
  // keeps no permission bits (FAT) gives the file the mode it gives all.
  virtual FileResult<FileHandle> createNew(const std::string& name) = 0;
  // Reads up to `size` bytes at the handle's position; 0 at the end.
  virtual FileResult<size_t> read(FileHandle handle, char* buffer, size_t size) = 0;
  // Writes at the handle's position. A count below `size` is a short write:
  // the disk or the file's size limit is reached (the error tells which).
  virtual FileResult<size_t> write(FileHandle handle, const char* data, size_t size) = 0;
  // Every byte written so far is on the disk when this returns.
  virtual FileError flushToDisk(FileHandle handle) = 0;
  virtual void close(FileHandle handle) = 0;
  // Gives `from` the name `to` in one step, replacing what `to` named.
  virtual FileError rename(const std::string& from, const std::string& to) = 0;
  // Removes the entry; a link is removed, never followed.
  virtual FileError removeEntry(const std::string& name) = 0;
  // The folder's entries (renames, removals) are on the disk when this returns.
  virtual FileError flushFolder() = 0;
  // The exclusive lock of the folder among the runs of this program: taken
  // at once, or after waiting while `wait` (kInterrupted when a signal cut
  // the wait short), or busy. kUnsupported where the file system has none.
  virtual FolderLock lockFolder(bool wait) = 0;
  virtual void unlockFolder() = 0;
};

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b);

// `text` with its ASCII letters upper-cased.
std::string asciiUpperCase(std::string_view text);

// The entry to use among `entries` for `wanted`, as findFile describes.
std::optional<std::string> chooseDirectoryEntry(const std::vector<std::string>& entries,
                                                std::string_view wanted);

}  // namespace voxmere
