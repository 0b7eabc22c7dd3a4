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
};

std::string_view fileFailureName(FileFailure failure);

template <typename T>
struct FileResult {
  T value{};
  FileFailure failure = FileFailure::kNone;
  bool ok() const { return failure == FileFailure::kNone; }
};

using FileHandle = int;

// Names are relative to the current directory. The calls that take a name
// use it as given; finding the entry to use is findFile's work.
class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // The name on disk of the ordinary file (not a directory) that `name`
  // denotes: an exact match first, else the first entry in byte order that
  // equals it ignoring ASCII case.
  virtual FileResult<std::string> findFile(const std::string& name) = 0;
  virtual FileResult<FileHandle> openForReading(const std::string& name) = 0;
  // A file whose permission bits grant write access to nobody is refused,
  // whoever runs the program.
  virtual FileResult<FileHandle> openForReadingAndWriting(const std::string& name) = 0;
  // Creates an empty ordinary file, or fails if the name cannot be created.
  virtual FileResult<FileHandle> create(const std::string& name) = 0;
  // Reads up to `size` bytes at the handle's position; 0 at the end.
  virtual FileResult<size_t> read(FileHandle handle, char* buffer, size_t size) = 0;
  // Writes at the handle's position; a count below `size` is a short write.
  virtual FileResult<size_t> write(FileHandle handle, const char* data, size_t size) = 0;
  virtual FileResult<int64_t> size(FileHandle handle) = 0;
  virtual FileFailure seek(FileHandle handle, int64_t offset) = 0;
  virtual void close(FileHandle handle) = 0;
  // Read-only files (see openForReadingAndWriting) are refused.
  virtual FileFailure remove(const std::string& name) = 0;
};

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b);

// The entry to use among `entries` for `wanted`, as findFile describes.
std::optional<std::string> chooseDirectoryEntry(const std::vector<std::string>& entries,
                                                std::string_view wanted);

}  // namespace voxmere
