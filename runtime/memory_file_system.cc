#include "runtime/memory_file_system.h"

#include <algorithm>
#include <cstring>

namespace voxmere {

void MemoryFileSystem::addFile(const std::string& name, std::string bytes, bool readOnly) {
  entries_[name] = Entry{std::move(bytes), readOnly, false};
}

void MemoryFileSystem::addDirectory(const std::string& name) {
  entries_[name] = Entry{"", false, true};
}

std::optional<std::string> MemoryFileSystem::contents(const std::string& name) const {
  auto it = entries_.find(name);
  if (it == entries_.end() || it->second.directory) return std::nullopt;
  return it->second.bytes;
}

std::vector<std::string> MemoryFileSystem::names() const {
  std::vector<std::string> all;
  for (const auto& [name, entry] : entries_) all.push_back(name);
  return all;
}

void MemoryFileSystem::failCall(FileCall call, FileFailure failure, int occurrence) {
  plannedFailures_[{call, calls_[call] + occurrence}] = failure;
}

int MemoryFileSystem::callCount(FileCall call) const {
  auto it = calls_.find(call);
  return it == calls_.end() ? 0 : it->second;
}

FileFailure MemoryFileSystem::enter(FileCall call) {
  int number = ++calls_[call];
  auto it = plannedFailures_.find({call, number});
  if (it == plannedFailures_.end()) return FileFailure::kNone;
  FileFailure failure = it->second;
  plannedFailures_.erase(it);
  return failure;
}

FileResult<std::string> MemoryFileSystem::findFile(const std::string& name) {
  if (FileFailure failure = enter(FileCall::kFindFile); failure != FileFailure::kNone) {
    return {{}, failure};
  }
  std::vector<std::string> files;
  for (const auto& [entryName, entry] : entries_) {
    if (!entry.directory) files.push_back(entryName);
  }
  auto chosen = chooseDirectoryEntry(files, name);
  if (!chosen) return {{}, FileFailure::kNotFound};
  return {*chosen, FileFailure::kNone};
}

FileResult<FileHandle> MemoryFileSystem::openHandle(const std::string& name) {
  auto it = entries_.find(name);
  if (it == entries_.end()) return {-1, FileFailure::kNotFound};
  if (it->second.directory) return {-1, FileFailure::kAccessRefused};
  FileHandle handle = nextHandle_++;
  handles_[handle] = OpenFile{name, 0};
  return {handle, FileFailure::kNone};
}

FileResult<FileHandle> MemoryFileSystem::openForReading(const std::string& name) {
  if (FileFailure failure = enter(FileCall::kOpenForReading); failure != FileFailure::kNone) {
    return {-1, failure};
  }
  return openHandle(name);
}

FileResult<FileHandle> MemoryFileSystem::openForReadingAndWriting(const std::string& name) {
  if (FileFailure failure = enter(FileCall::kOpenForReadingAndWriting);
      failure != FileFailure::kNone) {
    return {-1, failure};
  }
  auto it = entries_.find(name);
  if (it != entries_.end() && it->second.readOnly) return {-1, FileFailure::kAccessRefused};
  return openHandle(name);
}

FileResult<FileHandle> MemoryFileSystem::create(const std::string& name) {
  if (FileFailure failure = enter(FileCall::kCreate); failure != FileFailure::kNone) {
    return {-1, failure};
  }
  if (entries_.count(name)) return {-1, FileFailure::kAccessRefused};
  entries_[name] = Entry{};
  return openHandle(name);
}

FileResult<size_t> MemoryFileSystem::read(FileHandle handle, char* buffer, size_t size) {
  if (FileFailure failure = enter(FileCall::kRead); failure != FileFailure::kNone) {
    return {0, failure};
  }
  OpenFile& file = handles_.at(handle);
  const std::string& bytes = entries_.at(file.name).bytes;
  size_t count = file.position < bytes.size() ? std::min(size, bytes.size() - file.position) : 0;
  std::memcpy(buffer, bytes.data() + file.position, count);
  file.position += count;
  return {count, FileFailure::kNone};
}

FileResult<size_t> MemoryFileSystem::write(FileHandle handle, const char* data, size_t size) {
  if (FileFailure failure = enter(FileCall::kWrite); failure != FileFailure::kNone) {
    return {0, failure};
  }
  OpenFile& file = handles_.at(handle);
  std::string& bytes = entries_.at(file.name).bytes;
  size_t count = std::min(size, freeSpace_);
  if (freeSpace_ != SIZE_MAX) freeSpace_ -= count;
  if (bytes.size() < file.position + count) bytes.resize(file.position + count);
  bytes.replace(file.position, count, data, count);
  file.position += count;
  return {count, FileFailure::kNone};
}

FileResult<int64_t> MemoryFileSystem::size(FileHandle handle) {
  if (FileFailure failure = enter(FileCall::kSize); failure != FileFailure::kNone) {
    return {0, failure};
  }
  return {static_cast<int64_t>(entries_.at(handles_.at(handle).name).bytes.size()),
          FileFailure::kNone};
}

FileFailure MemoryFileSystem::seek(FileHandle handle, int64_t offset) {
  if (FileFailure failure = enter(FileCall::kSeek); failure != FileFailure::kNone) return failure;
  handles_.at(handle).position = static_cast<size_t>(offset);
  return FileFailure::kNone;
}

void MemoryFileSystem::close(FileHandle handle) {
  enter(FileCall::kClose);
  handles_.erase(handle);
}

FileFailure MemoryFileSystem::remove(const std::string& name) {
  if (FileFailure failure = enter(FileCall::kRemove); failure != FileFailure::kNone) {
    return failure;
  }
  auto it = entries_.find(name);
  if (it == entries_.end() || it->second.directory) return FileFailure::kNotFound;
  if (it->second.readOnly) return FileFailure::kAccessRefused;
  entries_.erase(it);
  return FileFailure::kNone;
}

}  // namespace voxmere
