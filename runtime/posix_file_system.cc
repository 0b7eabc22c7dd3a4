#include "runtime/posix_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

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
    case EMEDIUMTYPE:
    case EBADMSG:
    case EUCLEAN:
      return FileFailure::kUnreadableMedium;
    default:
      return FileFailure::kDeviceFailure;
  }
}

FileFailure lastFailure() { return failureFromErrno(errno); }

bool isReadOnly(const struct stat& status) { return (status.st_mode & 0222) == 0; }

int openRetrying(const char* path, int flags, mode_t mode = 0) {
  int fd;
  do {
    fd = ::open(path, flags | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

}  // namespace

FileResult<std::string> PosixFileSystem::findFile(const std::string& name) {
  size_t slash = name.rfind('/');
  std::string directory = slash == std::string::npos ? "." : name.substr(0, slash + 1);
  std::string prefix = slash == std::string::npos ? "" : directory;
  std::string_view wanted = std::string_view(name).substr(slash + 1);

  DIR* listing = ::opendir(directory.c_str());
  if (listing == nullptr) {
    FileFailure failure = lastFailure();
    return {{}, failure == FileFailure::kNotFound ? FileFailure::kDirectoryNotFound : failure};
  }
  std::vector<std::string> candidates;
  while (const dirent* entry = ::readdir(listing)) {
    std::string_view entryName = entry->d_name;
    if (!equalsIgnoringAsciiCase(entryName, wanted)) continue;
    struct stat status;
    std::string path = prefix + std::string(entryName);
    if (::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode)) {
      candidates.emplace_back(entryName);
    }
  }
  ::closedir(listing);
  auto chosen = chooseDirectoryEntry(candidates, wanted);
  if (!chosen) return {{}, FileFailure::kNotFound};
  return {prefix + *chosen, FileFailure::kNone};
}

FileResult<FileHandle> PosixFileSystem::openForReading(const std::string& name) {
  int fd = openRetrying(name.c_str(), O_RDONLY);
  if (fd < 0) return {-1, lastFailure()};
  struct stat status;
  if (::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode)) {
    ::close(fd);
    return {-1, FileFailure::kAccessRefused};
  }
  return {fd, FileFailure::kNone};
}

FileResult<FileHandle> PosixFileSystem::openForReadingAndWriting(const std::string& name) {
  struct stat status;
  if (::stat(name.c_str(), &status) == 0 && isReadOnly(status)) {
    return {-1, FileFailure::kAccessRefused};
  }
  int fd = openRetrying(name.c_str(), O_RDWR);
  if (fd < 0) return {-1, lastFailure()};
  return {fd, FileFailure::kNone};
}

FileResult<FileHandle> PosixFileSystem::create(const std::string& name) {
  int fd = openRetrying(name.c_str(), O_RDWR | O_CREAT | O_EXCL, 0666);
  if (fd < 0) return {-1, lastFailure()};
  return {fd, FileFailure::kNone};
}

FileResult<size_t> PosixFileSystem::read(FileHandle handle, char* buffer, size_t size) {
  ssize_t count;
  do {
    count = ::read(handle, buffer, size);
  } while (count < 0 && errno == EINTR);
  if (count < 0) return {0, lastFailure()};
  return {static_cast<size_t>(count), FileFailure::kNone};
}

FileResult<size_t> PosixFileSystem::write(FileHandle handle, const char* data, size_t size) {
  size_t stored = 0;
  while (stored < size) {
    ssize_t count = ::write(handle, data + stored, size - stored);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0 && (errno == ENOSPC || errno == EDQUOT || errno == EFBIG)) break;
    if (count < 0) return {stored, lastFailure()};
    if (count == 0) break;
    stored += static_cast<size_t>(count);
  }
  return {stored, FileFailure::kNone};
}

FileResult<int64_t> PosixFileSystem::size(FileHandle handle) {
  struct stat status;
  if (::fstat(handle, &status) != 0) return {0, lastFailure()};
  return {static_cast<int64_t>(status.st_size), FileFailure::kNone};
}

FileFailure PosixFileSystem::seek(FileHandle handle, int64_t offset) {
  if (::lseek(handle, static_cast<off_t>(offset), SEEK_SET) < 0) return lastFailure();
  return FileFailure::kNone;
}

void PosixFileSystem::close(FileHandle handle) { ::close(handle); }

FileFailure PosixFileSystem::remove(const std::string& name) {
  struct stat status;
  if (::stat(name.c_str(), &status) != 0) return lastFailure();
  if (!S_ISREG(status.st_mode)) return FileFailure::kNotFound;
  if (isReadOnly(status)) return FileFailure::kAccessRefused;
  if (::unlink(name.c_str()) != 0) return lastFailure();
  return FileFailure::kNone;
}

}  // namespace voxmere
