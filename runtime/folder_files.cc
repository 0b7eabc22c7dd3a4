#include "runtime/folder_files.h"

#include <cstring>

namespace voxmere {
namespace {

bool isRegular(EntryKind kind) {
  return kind == EntryKind::kFile || kind == EntryKind::kReadOnlyFile;
}

}  // namespace

std::string inFolder(const std::string& folder, const std::string& name) {
  if (folder.empty() || folder == ".") return name;
  return folder.ends_with('/') ? folder + name : folder + "/" + name;
}

std::string notReadBecause(EntryKind kind) {
  switch (kind) {
    case EntryKind::kLink:
      return "is a symbolic link, not read";
    case EntryKind::kDirectory:
      return "is a folder, not read";
    case EntryKind::kOther:
      return "is a FIFO or a device, not read";
    case EntryKind::kFile:
    case EntryKind::kReadOnlyFile:
      break;
  }
  return "is a regular file";
}

FolderSearch::FolderSearch(FileSystem& files, std::vector<std::string> folders)
    : files_(&files), folders_(std::move(folders)), listings_(folders_.size()) {}

const FolderSearch::Listing& FolderSearch::listing(size_t index) {
  std::optional<Listing>& listing = listings_[index];
  if (!listing) {
    listing.emplace();
    FileResult<std::vector<DirectoryEntry>> entries = files_->listFolder(folders_[index]);
    for (const DirectoryEntry& entry : entries.value) {
      (*listing)[asciiUpperCase(entry.name)].push_back(entry);
    }
  }
  return *listing;
}

std::optional<std::string> FolderSearch::find(const std::string& name, std::string& passedOver) {
  passedOver.clear();
  for (size_t index = 0; index < folders_.size(); ++index) {
    const Listing& entries = listing(index);
    auto found = entries.find(asciiUpperCase(name));
    if (found == entries.end()) continue;
    std::vector<std::string> regular;
    for (const DirectoryEntry& entry : found->second) {
      if (isRegular(entry.kind)) {
        regular.push_back(entry.name);
      } else if (passedOver.empty()) {
        passedOver = inFolder(folders_[index], entry.name) + ": " + notReadBecause(entry.kind);
      }
    }
    if (auto chosen = chooseDirectoryEntry(regular, name)) {
      passedOver.clear();
      return inFolder(folders_[index], *chosen);
    }
  }
  return std::nullopt;
}

std::optional<std::string> readRegularFile(FileSystem& files, const std::string& path, size_t most,
                                           std::string_view tooLarge, std::string& error) {
  FileResult<RegularFile> opened = files.openRegularFile(path);
  if (!opened.ok()) {
    error = std::strerror(opened.error.systemError);
    return std::nullopt;
  }
  if (!opened.value.opened()) {
    error = notReadBecause(opened.value.kind);
    return std::nullopt;
  }
  const FileHandle handle = opened.value.handle;
  struct Closing {
    FileSystem& files;
    FileHandle handle;
    ~Closing() { files.close(handle); }
  } closing{files, handle};
  if (opened.value.size > most) {
    error = tooLarge;
    return std::nullopt;
  }
  // The size bounds the read: a file that says it is empty and yet streams
  // bytes (a kernel's pipe in a file's guise) is read as empty.
  std::string bytes(static_cast<size_t>(opened.value.size), '\0');
  size_t have = 0;
  FileError failed;
  while (have < bytes.size()) {
    FileResult<size_t> got = files.read(handle, bytes.data() + have, bytes.size() - have);
    if (!got.ok()) {
      failed = got.error;
      break;
    }
    if (got.value == 0) break;  // it shrank
    have += got.value;
  }
  bytes.resize(have);
  if (!failed.ok()) {
    error = std::strerror(failed.systemError);
    return std::nullopt;
  }
  return bytes;
}

}  // namespace voxmere
