#include "runtime/folder_files.h"

#include <cstring>

namespace voxmere {

std::string inFolder(const std::string& folder, const std::string& name) {
  if (folder.empty() || folder == ".") return name;
  return folder.ends_with('/') ? folder + name : folder + "/" + name;
}

std::optional<std::string> findInFolders(FileSystem& files, const std::vector<std::string>& folders,
                                         const std::string& name) {
  for (const std::string& folder : folders) {
    FileResult<std::string> found = files.findFile(inFolder(folder, name));
    if (found.ok()) return found.value;
  }
  return std::nullopt;
}

std::optional<std::string> readWhole(FileSystem& files, const std::string& path, size_t most,
                                     std::string& error) {
  FileResult<FileHandle> handle = files.openForReading(path);
  if (!handle.ok()) {
    error = std::strerror(handle.error.systemError);
    return std::nullopt;
  }
  std::string bytes;
  char buffer[16 * 1024];
  FileError failed;
  while (bytes.size() <= most) {
    FileResult<size_t> got = files.read(handle.value, buffer, sizeof buffer);
    if (!got.ok()) {
      failed = got.error;
      break;
    }
    if (got.value == 0) break;
    bytes.append(buffer, got.value);
  }
  files.close(handle.value);
  if (!failed.ok()) {
    error = std::strerror(failed.systemError);
    return std::nullopt;
  }
  return bytes;
}

}  // namespace voxmere
