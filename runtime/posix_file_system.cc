#include "runtime/posix_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace voxmere {
namespace {

// One table from errno to the failures the file layer tells apart.
FileFailure failureFromErrno(int error) {
  switch (error) {
    case ENOENT:
      return FileFailure::kNotFound;
    case ENOTDIR:
    case ELOOP:
    case ENAMETOOLONG:
      return FileFailure::kDirectoryNotFound;
    case EMFILE:
    case ENFILE:
      return FileFailure::kNoFreeHandle;
    case ENOSPC:
    case EDQUOT:
    case EMLINK:
      return FileFailure::kDirectoryFull;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EEXIST:
    case ENOTEMPTY:
      return FileFailure::kAccessRefused;
    case ETXTBSY:
    case EBUSY:
    case EAGAIN:
      return FileFailure::kSharingViolation;
    case EROFS:
      return FileFailure::kWriteProtected;
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM:
    case ESTALE:
    case ETIMEDOUT:
      return FileFailure::kDriveNotReady;
    case ENOMEM:
      return FileFailure::kOutOfMemory;
    case EMEDIUMTYPE:
    case EBADMSG:
    case EUCLEAN:
      return FileFailure::kUnreadableMedium;
    default:
      return FileFailure::kDeviceFailure;
  }
}

FileError lastError() { return {failureFromErrno(errno), errno}; }

template <typename T>
FileResult<T> failed() {
  return {T{}, lastError()};
}

int openRetrying(const char* path, int flags, mode_t mode = 0) {
  int fd;
  do {
    fd = ::open(path, flags | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// What fchmod says on a file system that keeps no permission bits, for a
// file the caller owns.
bool keepsNoPermissionBits(int error) {
  return error == ENOSYS || error == ENOTSUP || error == EPERM;  // ENOTSUP is EOPNOTSUPP
}

EntryKind kindOf(const struct stat& status) {
  if (S_ISLNK(status.st_mode)) return EntryKind::kLink;
  if (S_ISDIR(status.st_mode)) return EntryKind::kDirectory;
  if (!S_ISREG(status.st_mode)) return EntryKind::kOther;
  return (status.st_mode & 0222) == 0 ? EntryKind::kReadOnlyFile : EntryKind::kFile;
}

// The folder part of `name` ("." when it has none) and the name in it.
struct SplitName {
  std::string folder;
  std::string prefix;  // what goes before an entry's name to reach it
  std::string_view last;
};

SplitName split(const std::string& name) {
  size_t slash = name.rfind('/');
  if (slash == std::string::npos) return {".", "", name};
  return {name.substr(0, slash + 1), name.substr(0, slash + 1),
          std::string_view(name).substr(slash + 1)};
}

// Hands the stretch that the write completed to the disk. Only a hint:
// where the kernel cannot take it, the file is written as before.
void startWriteback(int fd, size_t written) {
  const std::optional<FileStretch> stretch =
      completedStretch(::lseek(fd, 0, SEEK_CUR), static_cast<int64_t>(written));
  if (stretch) ::sync_file_range(fd, stretch->start, stretch->length, SYNC_FILE_RANGE_WRITE);
}

}  // namespace

std::optional<FileStretch> completedStretch(int64_t end, int64_t written) {
  const int64_t stretchEnd = end - end % kWritebackStretch;
  if (end < 0 || stretchEnd == 0 || end - written >= stretchEnd) return std::nullopt;
  return FileStretch{stretchEnd - kWritebackStretch, kWritebackStretch};
}

PosixFileSystem::~PosixFileSystem() { unlockFolder(); }

FolderCalls& PosixFileSystem::systemFolderCalls() {
  static FolderCalls system;
  return system;
}

// The entries of `folder` whose names `wanted` takes, each with its kind (a
// link followed when `followLinks`, else not) and named by `shownPrefix`
// and its name, in byte order. `prefix` goes before a name to reach the
// entry. A failure of any call is the listing's, but for an entry that went
// away between its name and its status.
template <typename Wanted>
FileResult<std::vector<DirectoryEntry>> PosixFileSystem::entriesOf(const std::string& folder,
                                                                   const std::string& prefix,
                                                                   const std::string& shownPrefix,
                                                                   bool followLinks,
                                                                   Wanted wanted) {
  DIR* listing = folderCalls_.openFolder(folder.c_str());
  if (listing == nullptr) return failed<std::vector<DirectoryEntry>>();
  std::vector<DirectoryEntry> found;
  FileError error;
  for (;;) {
    errno = 0;
    const dirent* entry = folderCalls_.nextEntry(listing);
    if (entry == nullptr) {
      if (errno != 0) error = lastError();
      break;
    }
    std::string_view entryName = entry->d_name;
    if (!wanted(entryName)) continue;
    struct stat status;
    const std::string path = prefix + std::string(entryName);
    if (folderCalls_.status(path.c_str(), &status, followLinks) == 0) {
      found.push_back({shownPrefix + std::string(entryName), kindOf(status)});
    } else if (errno != ENOENT) {
      error = lastError();
      break;
    }
  }
  folderCalls_.closeFolder(listing);
  if (!error.ok()) return {{}, error};
  std::sort(found.begin(), found.end(),
            [](const DirectoryEntry& a, const DirectoryEntry& b) { return a.name < b.name; });
  return {found, {}};
}

template <typename Wanted>
FileResult<std::string> PosixFileSystem::findFollowingLinks(const std::string& name,
                                                            Wanted wanted) {
  SplitName where = split(name);
  FileResult<std::vector<DirectoryEntry>> entries = entriesOf(
      where.folder, where.prefix, "", true,
      [&](std::string_view entryName) { return equalsIgnoringAsciiCase(entryName, where.last); });
  if (!entries.ok()) {
    FileError error = entries.error;
    if (error.failure == FileFailure::kNotFound) error.failure = FileFailure::kDirectoryNotFound;
    return {{}, error};
  }
  std::vector<std::string> candidates;
  for (const DirectoryEntry& entry : entries.value) {
    if (wanted(entry.kind)) candidates.push_back(entry.name);
  }
  auto chosen = chooseDirectoryEntry(candidates, where.last);
  if (!chosen) return {{}, {FileFailure::kNotFound, ENOENT}};
  return {where.prefix + *chosen, {}};
}

FileResult<std::string> PosixFileSystem::findFile(const std::string& name) {
  return findFollowingLinks(name, [](EntryKind kind) {
    return kind == EntryKind::kFile || kind == EntryKind::kReadOnlyFile;
  });
}

FileResult<std::string> PosixFileSystem::findFolder(const std::string& name) {
  return findFollowingLinks(name, [](EntryKind kind) { return kind == EntryKind::kDirectory; });
}

FileResult<std::vector<DirectoryEntry>> PosixFileSystem::findEntries(const std::string& name) {
  SplitName where = split(name);
  return entriesOf(
      where.folder, where.prefix, where.prefix, false,
      [&](std::string_view entryName) { return equalsIgnoringAsciiCase(entryName, where.last); });
}

FileResult<std::vector<DirectoryEntry>> PosixFileSystem::listFolder(const std::string& folder) {
  return entriesOf(
      folder, folder.ends_with('/') ? folder : folder + "/", "", false,
      [](std::string_view entryName) { return entryName != "." && entryName != ".."; });
}

std::string PosixFileSystem::folderPathOf(const std::string& name) {
  std::string folder = split(name).folder;
  if (folder.starts_with('/'))
    return folder.size() > 1 ? folder.substr(0, folder.size() - 1) : folder;
  std::string current(256, '\0');
  while (::getcwd(current.data(), current.size()) == nullptr) {
    if (errno != ERANGE) return folder == "." ? "the current folder" : folder;
    current.resize(current.size() * 2);
  }
  current.resize(std::strlen(current.c_str()));
  if (folder == ".") return current;
  return current + (current.ends_with('/') ? "" : "/") + folder.substr(0, folder.size() - 1);
}

FileResult<bool> PosixFileSystem::sameFile(FileHandle handle, const std::string& name) {
  struct stat open, entry;
  if (::fstat(handle, &open) != 0) return failed<bool>();
  if (::lstat(name.c_str(), &entry) != 0) {
    if (errno == ENOENT) return {false, {}};
    return failed<bool>();
  }
  return {open.st_dev == entry.st_dev && open.st_ino == entry.st_ino, {}};
}

FileResult<std::optional<EntryKind>> PosixFileSystem::entryKind(const std::string& name) {
  struct stat status;
  if (::lstat(name.c_str(), &status) != 0) {
    if (errno == ENOENT) return {std::nullopt, {}};
    return failed<std::optional<EntryKind>>();
  }
  return {kindOf(status), {}};
}

int PosixFileSystem::openUnlessStopped(const char* path, int flags, mode_t mode) const {
  for (;;) {
    // Asked first too: a signal that came just before a blocking open would
    // not cut it short.
    interrupts_.stopIfInterrupted();
    int fd = ::open(path, flags | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EINTR) return fd;
  }
}

FileResult<FileHandle> PosixFileSystem::openForReading(const std::string& name) {
  int fd = openUnlessStopped(name.c_str(), O_RDONLY);
  if (fd < 0) return {-1, lastError()};
  struct stat status;
  if (::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode)) {
    ::close(fd);
    return {-1, {FileFailure::kAccessRefused, EISDIR}};
  }
  return {fd, {}};
}

FileResult<RegularFile> PosixFileSystem::openRegularFile(const std::string& name) {
  struct stat status;
  int fd = openUnlessStopped(name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    // A link's open fails (ELOOP), and a socket's (ENXIO): say what it is.
    const int openError = errno;
    if ((openError == ELOOP || openError == ENXIO) && ::lstat(name.c_str(), &status) == 0 &&
        !S_ISREG(status.st_mode)) {
      return {{kindOf(status)}, {}};
    }
    errno = openError;
    return {{}, lastError()};
  }
  if (::fstat(fd, &status) != 0) {
    FileError error = lastError();
    ::close(fd);
    return {{}, error};
  }
  if (!S_ISREG(status.st_mode)) {
    ::close(fd);
    return {{kindOf(status)}, {}};
  }
  return {{kindOf(status), fd, static_cast<uint64_t>(status.st_size)}, {}};
}

FileResult<std::string> PosixFileSystem::linkTarget(const std::string& name) {
  std::string target(256, '\0');
  for (;;) {
    ssize_t length = ::readlink(name.c_str(), target.data(), target.size());
    if (length < 0) return failed<std::string>();
    if (static_cast<size_t>(length) < target.size()) {
      target.resize(static_cast<size_t>(length));
      return {target, {}};
    }
    target.resize(target.size() * 2);  // it may have been cut short
  }
}

FileResult<FileHandle> PosixFileSystem::createNew(const std::string& name) {
  int fd = openUnlessStopped(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0666);
  if (fd < 0) {
    // Creating, a missing entry can only be a folder on the way.
    FileError error = lastError();
    if (error.systemError == ENOENT) error.failure = FileFailure::kDirectoryNotFound;
    return {-1, error};
  }
  // Under a umask that takes the owner's write bit, the next run would take
  // the bulletin for one kept read-only on purpose. A file system without
  // permission bits (a FUSE FAT mount) refuses the change: nothing to mend.
  struct stat status;
  if (::fstat(fd, &status) != 0 ||
      ((status.st_mode & S_IWUSR) == 0 && ::fchmod(fd, (status.st_mode & 07777) | S_IWUSR) != 0 &&
       !keepsNoPermissionBits(errno))) {
    FileError error = lastError();
    ::close(fd);
    ::unlink(name.c_str());
    return {-1, error};
  }
  return {fd, {}};
}

FileResult<size_t> PosixFileSystem::read(FileHandle handle, char* buffer, size_t size) {
  ssize_t count;
  while ((count = ::read(handle, buffer, size)) < 0 && errno == EINTR) {
    interrupts_.stopIfInterrupted();
  }
  if (count < 0) return failed<size_t>();
  return {static_cast<size_t>(count), {}};
}

FileResult<size_t> PosixFileSystem::write(FileHandle handle, const char* data, size_t size) {
  size_t stored = 0;
  while (stored < size) {
    ssize_t count = ::write(handle, data + stored, size - stored);
    if (count < 0 && errno == EINTR) {
      interrupts_.stopIfInterrupted();
      continue;
    }
    if (count < 0 && (errno == ENOSPC || errno == EDQUOT || errno == EFBIG)) {
      return {stored, {FileFailure::kNone, errno}};  // a short write
    }
    if (count < 0) return {stored, lastError()};
    if (count == 0) break;
    stored += static_cast<size_t>(count);
  }
  startWriteback(handle, stored);
  return {stored, {}};
}

FileError PosixFileSystem::flushToDisk(FileHandle handle) {
  if (::fsync(handle) != 0) return lastError();
  return {};
}

void PosixFileSystem::close(FileHandle handle) { ::close(handle); }

FileError PosixFileSystem::rename(const std::string& from, const std::string& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) return lastError();
  return {};
}

FileError PosixFileSystem::removeEntry(const std::string& name) {
  if (::unlink(name.c_str()) != 0) return lastError();
  return {};
}

FileError PosixFileSystem::flushFolder() {
  // After the new bulletin took its place: no signal stops the run now.
  int fd = openRetrying(".", O_RDONLY | O_DIRECTORY);
  if (fd < 0) return lastError();
  FileError error;
  if (::fsync(fd) != 0) error = lastError();
  ::close(fd);
  return error;
}

FolderLock PosixFileSystem::lockFolder(bool wait) {
  if (lockFd_ < 0) {
    lockFd_ = openUnlessStopped(".", O_RDONLY | O_DIRECTORY);
    if (lockFd_ < 0) return FolderLock::kUnsupported;
  }
  if (::flock(lockFd_, LOCK_EX | (wait ? 0 : LOCK_NB)) == 0) return FolderLock::kTaken;
  if (errno == EWOULDBLOCK) return FolderLock::kBusy;
  if (errno == EINTR) return FolderLock::kInterrupted;
  unlockFolder();
  return FolderLock::kUnsupported;
}

void PosixFileSystem::unlockFolder() {
  if (lockFd_ < 0) return;
  ::close(lockFd_);  // closing the only descriptor drops the lock
  lockFd_ = -1;
}

}  // namespace voxmere
