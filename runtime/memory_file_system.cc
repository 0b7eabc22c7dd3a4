#include "runtime/memory_file_system.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace voxmere {

int systemErrorOf(FileFailure failure) {
  switch (failure) {
    case FileFailure::kNone:
      return 0;
    case FileFailure::kNotFound:
      return ENOENT;
    case FileFailure::kDirectoryNotFound:
      return ENOTDIR;
    case FileFailure::kNoFreeHandle:
      return EMFILE;
    case FileFailure::kDirectoryFull:
      return ENOSPC;
    case FileFailure::kAccessRefused:
      return EACCES;
    case FileFailure::kSharingViolation:
      return EBUSY;
    case FileFailure::kWriteProtected:
      return EROFS;
    case FileFailure::kDriveNotReady:
      return ENXIO;
    case FileFailure::kUnreadableMedium:
      return EBADMSG;
    case FileFailure::kDeviceFailure:
      return EIO;
  }
  return EIO;
}

namespace {

FileError failure(FileFailure kind) { return {kind, systemErrorOf(kind)}; }

}  // namespace

void MemoryFileSystem::addFile(const std::string& name, std::string bytes, bool readOnly) {
  entries_[name] =
      Entry{std::move(bytes), readOnly ? EntryKind::kReadOnlyFile : EntryKind::kFile, ""};
}

void MemoryFileSystem::addDirectory(const std::string& name) {
  entries_[name] = Entry{"", EntryKind::kDirectory, ""};
}

void MemoryFileSystem::addLink(const std::string& name, const std::string& target) {
  entries_[name] = Entry{"", EntryKind::kLink, target};
}

void MemoryFileSystem::addSpecialFile(const std::string& name) {
  entries_[name] = Entry{"", EntryKind::kOther, ""};
}

std::optional<std::string> MemoryFileSystem::contents(const std::string& name) const {
  auto it = entries_.find(name);
  if (it == entries_.end() || it->second.kind == EntryKind::kDirectory ||
      it->second.kind == EntryKind::kLink) {
    return std::nullopt;
  }
  return it->second.bytes;
}

std::vector<std::string> MemoryFileSystem::names() const {
  std::vector<std::string> all;
  for (const auto& [name, entry] : entries_) all.push_back(name);
  return all;
}

void MemoryFileSystem::failCall(FileCall call, FileFailure kind, int occurrence) {
  failCall(call, failure(kind), occurrence);
}

void MemoryFileSystem::failCall(FileCall call, FileError error, int occurrence) {
  plannedFailures_[{call, calls_[call] + occurrence}] = error;
}

int MemoryFileSystem::callCount(FileCall call) const {
  auto it = calls_.find(call);
  return it == calls_.end() ? 0 : it->second;
}

FileError MemoryFileSystem::enter(FileCall call) {
  int number = ++calls_[call];
  auto it = plannedFailures_.find({call, number});
  if (it == plannedFailures_.end()) return {};
  FileError error = it->second;
  plannedFailures_.erase(it);
  return error;
}

const MemoryFileSystem::Entry* MemoryFileSystem::reached(const std::string& name) const {
  auto it = entries_.find(name);
  for (int hops = 0; it != entries_.end() && it->second.kind == EntryKind::kLink; ++hops) {
    if (hops == 8) return nullptr;
    it = entries_.find(it->second.target);
  }
  return it == entries_.end() ? nullptr : &it->second;
}

FileResult<std::string> MemoryFileSystem::findFile(const std::string& name) {
  if (FileError error = enter(FileCall::kFindFile); !error.ok()) return {{}, error};
  std::vector<std::string> files;
  for (const auto& [entryName, entry] : entries_) {
    const Entry* file = reached(entryName);
    if (file != nullptr && file->kind != EntryKind::kDirectory) files.push_back(entryName);
  }
  auto chosen = chooseDirectoryEntry(files, name);
  if (!chosen) return {{}, failure(FileFailure::kNotFound)};
  return {*chosen, {}};
}

FileResult<std::vector<DirectoryEntry>> MemoryFileSystem::findEntries(const std::string& name) {
  if (FileError error = enter(FileCall::kFindEntries); !error.ok()) return {{}, error};
  std::vector<DirectoryEntry> found;
  for (const auto& [entryName, entry] : entries_) {
    if (equalsIgnoringAsciiCase(entryName, name)) found.push_back({entryName, entry.kind});
  }
  return {found, {}};
}

FileResult<std::vector<DirectoryEntry>> MemoryFileSystem::listFolder(const std::string& folder) {
  if (FileError error = enter(FileCall::kListFolder); !error.ok()) return {{}, error};
  std::string prefix = folder == "." ? "" : folder.ends_with('/') ? folder : folder + "/";
  if (!prefix.empty()) {
    auto it = entries_.find(prefix.substr(0, prefix.size() - 1));
    if (it == entries_.end()) return {{}, failure(FileFailure::kNotFound)};
  }
  std::vector<DirectoryEntry> found;
  for (const auto& [entryName, entry] : entries_) {
    if (!entryName.starts_with(prefix)) continue;
    std::string name = entryName.substr(prefix.size());
    if (!name.empty() && name.find('/') == std::string::npos) found.push_back({name, entry.kind});
  }
  return {found, {}};
}

FileResult<bool> MemoryFileSystem::sameFile(FileHandle handle, const std::string& name) {
  if (FileError error = enter(FileCall::kSameFile); !error.ok()) return {false, error};
  auto open = handles_.find(handle);
  auto entry = entries_.find(name);
  if (open == handles_.end() || entry == entries_.end()) return {false, {}};
  return {reached(open->second.name) == &entry->second, {}};
}

FileResult<FileHandle> MemoryFileSystem::openForReading(const std::string& name) {
  if (FileError error = enter(FileCall::kOpenForReading); !error.ok()) return {-1, error};
  const Entry* file = reached(name);
  if (file == nullptr) return {-1, failure(FileFailure::kNotFound)};
  if (file->kind == EntryKind::kDirectory) return {-1, {FileFailure::kAccessRefused, EISDIR}};
  FileHandle handle = nextHandle_++;
  handles_[handle] = OpenFile{name, 0};
  return {handle, {}};
}

FileResult<FileHandle> MemoryFileSystem::createNew(const std::string& name) {
  if (FileError error = enter(FileCall::kCreateNew); !error.ok()) return {-1, error};
  if (entries_.contains(name)) return {-1, {FileFailure::kAccessRefused, EEXIST}};
  entries_[name] = Entry{};
  FileHandle handle = nextHandle_++;
  handles_[handle] = OpenFile{name, 0};
  return {handle, {}};
}

FileResult<size_t> MemoryFileSystem::read(FileHandle handle, char* buffer, size_t size) {
  if (FileError error = enter(FileCall::kRead); !error.ok()) return {0, error};
  OpenFile& file = handles_.at(handle);
  const Entry* entry = reached(file.name);
  const std::string& bytes = entry->bytes;
  size_t count = file.position < bytes.size() ? std::min(size, bytes.size() - file.position) : 0;
  std::memcpy(buffer, bytes.data() + file.position, count);
  file.position += count;
  return {count, {}};
}

FileResult<size_t> MemoryFileSystem::write(FileHandle handle, const char* data, size_t size) {
  if (FileError error = enter(FileCall::kWrite); !error.ok()) return {0, error};
  OpenFile& file = handles_.at(handle);
  std::string& bytes = entries_.at(file.name).bytes;
  size_t count = std::min(size, freeSpace_);
  if (freeSpace_ != SIZE_MAX) freeSpace_ -= count;
  if (bytes.size() < file.position + count) bytes.resize(file.position + count);
  bytes.replace(file.position, count, data, count);
  file.position += count;
  return {count, {FileFailure::kNone, count < size ? ENOSPC : 0}};
}

FileError MemoryFileSystem::flushToDisk(FileHandle) { return enter(FileCall::kFlushToDisk); }

void MemoryFileSystem::close(FileHandle handle) {
  enter(FileCall::kClose);
  handles_.erase(handle);
}

FileError MemoryFileSystem::rename(const std::string& from, const std::string& to) {
  if (FileError error = enter(FileCall::kRename); !error.ok()) return error;
  auto source = entries_.find(from);
  if (source == entries_.end()) return failure(FileFailure::kNotFound);
  if (auto target = entries_.find(to);
      target != entries_.end() && target->second.kind == EntryKind::kDirectory) {
    return {FileFailure::kAccessRefused, EISDIR};
  }
  Entry moved = std::move(source->second);
  entries_.erase(source);
  entries_[to] = std::move(moved);
  for (auto& [handle, file] : handles_) {
    if (file.name == from) file.name = to;
  }
  return {};
}

FileError MemoryFileSystem::removeEntry(const std::string& name) {
  if (FileError error = enter(FileCall::kRemoveEntry); !error.ok()) return error;
  auto it = entries_.find(name);
  if (it == entries_.end()) return failure(FileFailure::kNotFound);
  if (it->second.kind == EntryKind::kDirectory) return {FileFailure::kAccessRefused, EISDIR};
  entries_.erase(it);
  return {};
}

FileError MemoryFileSystem::flushFolder() { return enter(FileCall::kFlushFolder); }

FolderLock MemoryFileSystem::lockFolder(bool wait) {
  if (FileError error = enter(FileCall::kLockFolder); !error.ok()) return FolderLock::kUnsupported;
  if (locksRefused_) return FolderLock::kUnsupported;
  if (lockedElsewhere_ && !wait) return FolderLock::kBusy;
  lockedElsewhere_ = false;  // the other run has finished
  locked_ = true;
  return FolderLock::kTaken;
}

}  // namespace voxmere
