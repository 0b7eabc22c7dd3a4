#include "runtime/memory_file_system.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>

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
    case FileFailure::kOutOfMemory:
      return ENOMEM;
  }
  return EIO;
}

namespace {

FileError failure(FileFailure kind) { return {kind, systemErrorOf(kind)}; }

struct Entry {
  EntryKind kind = EntryKind::kFile;
  uint64_t file = 0;   // the inode of a file, whose bytes the folder keeps
  std::string target;  // of a link
};

}  // namespace

// What every view of one folder shares. An open file's bytes outlive its
// name, as they do on disk.
struct MemoryFileSystem::Folder {
  explicit Folder(LetterCase letterCase) : letterCase(letterCase) {}

  // The entry that `name` denotes, links in its folder part followed but
  // not one at its end.
  std::map<std::string, Entry>::iterator find(const std::string& name) {
    return findHere(followed(name, false));
  }
  // The entry of exactly this name, or of this name in another case where
  // letter case is ignored.
  std::map<std::string, Entry>::iterator findHere(const std::string& name) {
    auto exact = entries.find(name);
    if (exact != entries.end() || letterCase == LetterCase::kSignificant) return exact;
    return std::find_if(entries.begin(), entries.end(), [&](const auto& entry) {
      return equalsIgnoringAsciiCase(entry.first, name);
    });
  }
  // `name` with each link in its folder part, and at its end when `last`,
  // replaced by the link's target, as the system follows them (8 at most).
  std::string followed(std::string name, bool last) {
    for (int hops = 0; hops < 8; ++hops) {
      bool replaced = false;
      for (size_t end = name.find('/');; end = name.find('/', end + 1)) {
        if (end == std::string::npos && !last) break;
        auto part = findHere(name.substr(0, end));
        if (part != entries.end() && part->second.kind == EntryKind::kLink) {
          name = part->second.target + (end == std::string::npos ? "" : name.substr(end));
          replaced = true;
          break;
        }
        if (end == std::string::npos) break;
      }
      if (!replaced) break;
    }
    return name;
  }
  // The entry `name` reaches through links; null when there is none.
  const Entry* reached(const std::string& name) {
    auto it = find(name);
    for (int hops = 0; it != entries.end() && it->second.kind == EntryKind::kLink; ++hops) {
      if (hops == 8) return nullptr;
      it = find(it->second.target);
    }
    return it == entries.end() ? nullptr : &it->second;
  }
  void add(const std::string& name, Entry entry) {
    if (auto it = find(name); it != entries.end()) entries.erase(it);
    entries[name] = std::move(entry);
  }
  uint64_t newFile(std::string contents = {}) {
    bytes[nextFile] = std::move(contents);
    return nextFile++;
  }

  std::mutex mutex;
  std::condition_variable lockGivenBack;
  const LetterCase letterCase;
  std::map<std::string, Entry> entries;
  std::map<uint64_t, std::string> bytes;  // by inode
  struct Generated {
    uint64_t size;
    ByteSource bytes;
  };
  std::map<uint64_t, Generated> generated;  // by inode, instead of bytes
  uint64_t nextFile = 1;
  size_t freeSpace = SIZE_MAX;
  const MemoryFileSystem* lockHolder = nullptr;
  bool lockedElsewhere = false;
  bool locksRefused = false;
};

MemoryFileSystem::MemoryFileSystem(LetterCase letterCase)
    : folder_(std::make_shared<Folder>(letterCase)) {}

MemoryFileSystem::MemoryFileSystem(std::shared_ptr<Folder> folder) : folder_(std::move(folder)) {}

MemoryFileSystem MemoryFileSystem::viewForAnotherRun() const { return MemoryFileSystem(folder_); }

void MemoryFileSystem::addFile(const std::string& name, std::string bytes, bool readOnly) {
  std::scoped_lock hold(folder_->mutex);
  folder_->add(name, Entry{readOnly ? EntryKind::kReadOnlyFile : EntryKind::kFile,
                           folder_->newFile(std::move(bytes)), ""});
}

void MemoryFileSystem::addDirectory(const std::string& name) {
  std::scoped_lock hold(folder_->mutex);
  folder_->add(name, Entry{EntryKind::kDirectory, 0, ""});
}

void MemoryFileSystem::addLink(const std::string& name, const std::string& target) {
  std::scoped_lock hold(folder_->mutex);
  folder_->add(name, Entry{EntryKind::kLink, 0, target});
}

void MemoryFileSystem::addSpecialFile(const std::string& name) {
  std::scoped_lock hold(folder_->mutex);
  folder_->add(name, Entry{EntryKind::kOther, folder_->newFile(), ""});
}

void MemoryFileSystem::addGeneratedFile(const std::string& name, uint64_t size, ByteSource bytes) {
  std::scoped_lock hold(folder_->mutex);
  const uint64_t file = folder_->newFile();
  folder_->generated[file] = {size, std::move(bytes)};
  folder_->add(name, Entry{EntryKind::kFile, file, ""});
}

std::optional<std::string> MemoryFileSystem::contents(const std::string& name) const {
  std::scoped_lock hold(folder_->mutex);
  auto it = folder_->entries.find(name);
  if (it == folder_->entries.end() || it->second.kind == EntryKind::kDirectory ||
      it->second.kind == EntryKind::kLink || folder_->generated.count(it->second.file) != 0) {
    return std::nullopt;
  }
  return folder_->bytes.at(it->second.file);
}

std::vector<std::string> MemoryFileSystem::names() const {
  std::scoped_lock hold(folder_->mutex);
  std::vector<std::string> all;
  for (const auto& [name, entry] : folder_->entries) all.push_back(name);
  return all;
}

std::map<std::string, std::string> MemoryFileSystem::snapshot() const {
  std::scoped_lock hold(folder_->mutex);
  std::map<std::string, std::string> all;
  for (const auto& [name, entry] : folder_->entries) {
    all[name] =
        entry.kind == EntryKind::kDirectory ? "<folder>"
        : entry.kind == EntryKind::kLink    ? "<link to " + entry.target + ">"
        : entry.kind == EntryKind::kOther   ? "<FIFO or device>"
        : folder_->generated.count(entry.file) != 0
            ? "<" + std::to_string(folder_->generated.at(entry.file).size) + " bytes made as read>"
            : folder_->bytes.at(entry.file);
  }
  return all;
}

void MemoryFileSystem::failCall(FileCall call, FileFailure kind, int occurrence) {
  failCall(call, failure(kind), occurrence);
}

void MemoryFileSystem::failCall(FileCall call, FileError error, int occurrence) {
  plannedFailures_[{call, calls_[call] + occurrence}] = error;
}

void MemoryFileSystem::setFreeSpace(size_t bytes) {
  std::scoped_lock hold(folder_->mutex);
  folder_->freeSpace = bytes;
}

void MemoryFileSystem::lockElsewhere() {
  std::scoped_lock hold(folder_->mutex);
  folder_->lockedElsewhere = true;
}

void MemoryFileSystem::refuseLocks() {
  std::scoped_lock hold(folder_->mutex);
  folder_->locksRefused = true;
}

bool MemoryFileSystem::folderLocked() const {
  std::scoped_lock hold(folder_->mutex);
  return folder_->lockHolder == this;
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

FileResult<std::string> MemoryFileSystem::findFile(const std::string& name) {
  if (FileError error = enter(FileCall::kFindFile); !error.ok()) return {{}, error};
  std::scoped_lock hold(folder_->mutex);
  std::vector<std::string> files;
  for (const auto& [entryName, entry] : folder_->entries) {
    const Entry* file = folder_->reached(entryName);
    if (file != nullptr && file->kind != EntryKind::kDirectory) files.push_back(entryName);
  }
  auto chosen = chooseDirectoryEntry(files, name);
  if (!chosen) return {{}, failure(FileFailure::kNotFound)};
  return {*chosen, {}};
}

FileResult<std::vector<DirectoryEntry>> MemoryFileSystem::findEntries(const std::string& name) {
  if (FileError error = enter(FileCall::kFindEntries); !error.ok()) return {{}, error};
  std::scoped_lock hold(folder_->mutex);
  std::vector<DirectoryEntry> found;
  for (const auto& [entryName, entry] : folder_->entries) {
    if (equalsIgnoringAsciiCase(entryName, name)) found.push_back({entryName, entry.kind});
  }
  return {found, {}};
}

FileResult<std::vector<DirectoryEntry>> MemoryFileSystem::listFolder(const std::string& folder) {
  if (FileError error = enter(FileCall::kListFolder); !error.ok()) return {{}, error};
  std::scoped_lock hold(folder_->mutex);
  std::string named = folder == "." ? "" : folder.ends_with('/') ? folder : folder + "/";
  std::string prefix =
      named.empty() ? "" : folder_->followed(named.substr(0, named.size() - 1), true) + "/";
  if (!prefix.empty() &&
      folder_->find(prefix.substr(0, prefix.size() - 1)) == folder_->entries.end()) {
    return {{}, failure(FileFailure::kNotFound)};
  }
  std::vector<DirectoryEntry> found;
  for (const auto& [entryName, entry] : folder_->entries) {
    if (!entryName.starts_with(prefix)) continue;
    std::string name = entryName.substr(prefix.size());
    if (!name.empty() && name.find('/') == std::string::npos) found.push_back({name, entry.kind});
  }
  return {found, {}};
}

FileResult<std::string> MemoryFileSystem::findFolder(const std::string& name) {
  if (FileError error = enter(FileCall::kFindFolder); !error.ok()) return {{}, error};
  std::scoped_lock hold(folder_->mutex);
  std::vector<std::string> folders;
  for (const auto& [entryName, entry] : folder_->entries) {
    const Entry* reached = folder_->reached(entryName);
    if (reached != nullptr && reached->kind == EntryKind::kDirectory) folders.push_back(entryName);
  }
  auto chosen = chooseDirectoryEntry(folders, name);
  if (!chosen) return {{}, failure(FileFailure::kNotFound)};
  return {*chosen, {}};
}

std::string MemoryFileSystem::folderPathOf(const std::string& name) {
  const size_t slash = name.rfind('/');
  if (slash == std::string::npos) return kMemoryFolderPath;
  return std::string(kMemoryFolderPath) + "/" + name.substr(0, slash);
}

FileResult<bool> MemoryFileSystem::sameFile(FileHandle handle, const std::string& name) {
  if (FileError error = enter(FileCall::kSameFile); !error.ok()) return {false, error};
  std::scoped_lock hold(folder_->mutex);
  auto open = handles_.find(handle);
  auto entry = folder_->find(name);
  if (open == handles_.end() || entry == folder_->entries.end()) return {false, {}};
  const Entry& found = entry->second;
  bool isFile = found.kind != EntryKind::kDirectory && found.kind != EntryKind::kLink;
  return {isFile && found.file == open->second.file, {}};
}

FileResult<std::optional<EntryKind>> MemoryFileSystem::entryKind(const std::string& name) {
  if (FileError error = enter(FileCall::kEntryKind); !error.ok()) return {std::nullopt, error};
  std::scoped_lock hold(folder_->mutex);
  auto entry = folder_->find(name);
  if (entry == folder_->entries.end()) return {std::nullopt, {}};
  return {entry->second.kind, {}};
}

FileResult<FileHandle> MemoryFileSystem::openForReading(const std::string& name) {
  if (FileError error = enter(FileCall::kOpenForReading); !error.ok()) return {-1, error};
  std::scoped_lock hold(folder_->mutex);
  const Entry* file = folder_->reached(name);
  if (file == nullptr) return {-1, failure(FileFailure::kNotFound)};
  if (file->kind == EntryKind::kDirectory) return {-1, {FileFailure::kAccessRefused, EISDIR}};
  FileHandle handle = nextHandle_++;
  handles_[handle] = OpenFile{file->file, 0};
  return {handle, {}};
}

FileResult<RegularFile> MemoryFileSystem::openRegularFile(const std::string& name) {
  if (FileError error = enter(FileCall::kOpenRegularFile); !error.ok()) return {{}, error};
  std::scoped_lock hold(folder_->mutex);
  auto entry = folder_->find(name);
  if (entry == folder_->entries.end()) return {{}, failure(FileFailure::kNotFound)};
  const Entry& found = entry->second;
  if (found.kind != EntryKind::kFile && found.kind != EntryKind::kReadOnlyFile) {
    return {{found.kind}, {}};
  }
  auto generated = folder_->generated.find(found.file);
  uint64_t size = generated != folder_->generated.end() ? generated->second.size
                                                        : folder_->bytes.at(found.file).size();
  FileHandle handle = nextHandle_++;
  handles_[handle] = OpenFile{found.file, 0};
  return {{found.kind, handle, size}, {}};
}

FileResult<std::string> MemoryFileSystem::linkTarget(const std::string& name) {
  if (FileError error = enter(FileCall::kLinkTarget); !error.ok()) return {{}, error};
  std::scoped_lock hold(folder_->mutex);
  auto entry = folder_->find(name);
  if (entry == folder_->entries.end()) return {{}, failure(FileFailure::kNotFound)};
  if (entry->second.kind != EntryKind::kLink) return {{}, {FileFailure::kDeviceFailure, EINVAL}};
  return {entry->second.target, {}};
}

FileResult<FileHandle> MemoryFileSystem::createNew(const std::string& name) {
  if (FileError error = enter(FileCall::kCreateNew); !error.ok()) return {-1, error};
  std::scoped_lock hold(folder_->mutex);
  if (folder_->find(name) != folder_->entries.end()) {
    return {-1, {FileFailure::kAccessRefused, EEXIST}};
  }
  uint64_t file = folder_->newFile();
  folder_->entries[name] = Entry{EntryKind::kFile, file, ""};
  FileHandle handle = nextHandle_++;
  handles_[handle] = OpenFile{file, 0};
  return {handle, {}};
}

FileResult<size_t> MemoryFileSystem::read(FileHandle handle, char* buffer, size_t size) {
  if (FileError error = enter(FileCall::kRead); !error.ok()) return {0, error};
  std::scoped_lock hold(folder_->mutex);
  OpenFile& file = handles_.at(handle);
  if (auto generated = folder_->generated.find(file.file); generated != folder_->generated.end()) {
    const uint64_t total = generated->second.size;
    const uint64_t left = total - std::min<uint64_t>(file.position, total);
    const size_t count = static_cast<size_t>(std::min<uint64_t>(size, left));
    generated->second.bytes(file.position, buffer, count);
    file.position += count;
    return {count, {}};
  }
  const std::string& bytes = folder_->bytes.at(file.file);
  size_t count = file.position < bytes.size() ? std::min(size, bytes.size() - file.position) : 0;
  std::memcpy(buffer, bytes.data() + file.position, count);
  file.position += count;
  return {count, {}};
}

FileResult<size_t> MemoryFileSystem::write(FileHandle handle, const char* data, size_t size) {
  if (FileError error = enter(FileCall::kWrite); !error.ok()) return {0, error};
  std::scoped_lock hold(folder_->mutex);
  OpenFile& file = handles_.at(handle);
  std::string& bytes = folder_->bytes.at(file.file);
  size_t& freeSpace = folder_->freeSpace;
  size_t count = std::min(size, freeSpace);
  if (freeSpace != SIZE_MAX) freeSpace -= count;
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
  std::scoped_lock hold(folder_->mutex);
  auto source = folder_->find(from);
  if (source == folder_->entries.end()) return failure(FileFailure::kNotFound);
  auto target = folder_->find(to);
  if (target == source) return {};
  std::string name = to;
  if (target != folder_->entries.end()) {
    if (target->second.kind == EntryKind::kDirectory) return {FileFailure::kAccessRefused, EISDIR};
    if (folder_->letterCase == LetterCase::kIgnoredKeepingTheOldName) name = target->first;
    folder_->entries.erase(target);
  }
  Entry moved = std::move(source->second);
  folder_->entries.erase(source);
  folder_->entries[name] = std::move(moved);
  return {};
}

FileError MemoryFileSystem::removeEntry(const std::string& name) {
  if (FileError error = enter(FileCall::kRemoveEntry); !error.ok()) return error;
  std::scoped_lock hold(folder_->mutex);
  auto it = folder_->find(name);
  if (it == folder_->entries.end()) return failure(FileFailure::kNotFound);
  if (it->second.kind == EntryKind::kDirectory) return {FileFailure::kAccessRefused, EISDIR};
  folder_->entries.erase(it);
  return {};
}

FileError MemoryFileSystem::flushFolder() { return enter(FileCall::kFlushFolder); }

FolderLock MemoryFileSystem::lockFolder(bool wait) {
  if (FileError error = enter(FileCall::kLockFolder); !error.ok()) {
    return error.systemError == EINTR ? FolderLock::kInterrupted : FolderLock::kUnsupported;
  }
  std::unique_lock hold(folder_->mutex);
  if (folder_->locksRefused) return FolderLock::kUnsupported;
  if (folder_->lockedElsewhere) {
    if (!wait) return FolderLock::kBusy;
    folder_->lockedElsewhere = false;  // the other run has finished
  }
  if (folder_->lockHolder != nullptr && folder_->lockHolder != this) {
    if (!wait) return FolderLock::kBusy;
    folder_->lockGivenBack.wait(hold, [&] { return folder_->lockHolder == nullptr; });
  }
  folder_->lockHolder = this;
  return FolderLock::kTaken;
}

void MemoryFileSystem::unlockFolder() {
  std::scoped_lock hold(folder_->mutex);
  if (folder_->lockHolder != this) return;
  folder_->lockHolder = nullptr;
  folder_->lockGivenBack.notify_all();
}

}  // namespace voxmere
