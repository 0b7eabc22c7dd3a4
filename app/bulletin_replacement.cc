#include "app/bulletin_replacement.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include "runtime/run_error.h"

namespace voxmere {
namespace {

std::string warning(std::string_view what, int systemError) {
  return "voxmere: " + std::string(what) + ": " + std::strerror(systemError);
}

[[noreturn]] void raiseFolderInTheWay(const std::string& folder) {
  raiseFileErrorWithReason(RunError::kPathFileAccessError, folder,
                           "is a folder in the way; remove it");
}

}  // namespace

BulletinReplacement::BulletinReplacement(FileSystem& files, FileChannels& channels,
                                         const std::vector<ReplacedFile>& replaced)
    : files_(files), channels_(channels) {
  for (const ReplacedFile& file : replaced) replaced_.push_back({file});
}

bool BulletinReplacement::opensAsAFolder(const char* name) {
  FileResult<FileHandle> opened = files_.openForReading(name);
  if (opened.ok()) files_.close(opened.value);
  return opened.error.systemError == EISDIR;
}

void BulletinReplacement::refuseCopiesInTheWay(const ReplacedFile& file) {
  FileResult<std::vector<DirectoryEntry>> copies = files_.findEntries(file.name);
  if (!copies.ok()) {
    raiseFileError(runErrorFor(copies.error.failure), file.name, copies.error.systemError);
  }
  const DirectoryEntry* folder = nullptr;
  bool exactNameListed = false;
  for (const DirectoryEntry& entry : copies.value) {
    if (entry.kind == EntryKind::kReadOnlyFile) {
      raiseFileErrorWithReason(
          RunError::kPathFileAccessError, entry.name,
          "read-only; make it writable (chmod u+w " + entry.name + ") or remove it");
    }
    exactNameListed = exactNameListed || entry.name == file.name;
    if (entry.kind == EntryKind::kDirectory) folder = &entry;
  }
  if (folder == nullptr) return;
  // No rename can put a file in its place: said now, before the first
  // rename, rather than after it with one of the files replaced. A folder of
  // another letter case is that very name where the folder ignores letter
  // case, and then the name opens as the folder (it is not listed beside it,
  // so where letter case counts the open finds nothing and never waits).
  if (folder->name == file.name || (!exactNameListed && opensAsAFolder(file.name))) {
    raiseFolderInTheWay(folder->name);
  }
}

void BulletinReplacement::createTemporary(const ReplacedFile& file) {
  try {
    channels_.openFile(file.temporaryName, file.channel, FileMode::kAppend, file.name);
  } catch (const RaisedRunError& raised) {
    if (raised.systemError != EEXIST) throw;
    // Told as it is: the file replaced has nothing to do with it. What is in
    // the way is a folder, or a file that was not removed as stale (without
    // the folder's lock it may be another run's).
    FileResult<std::vector<DirectoryEntry>> inTheWay = files_.findEntries(file.temporaryName);
    for (const DirectoryEntry& entry : inTheWay.value) {
      if (entry.kind == EntryKind::kDirectory) raiseFolderInTheWay(entry.name);
    }
    throw RaisedRunError{raised.error, raised.place, raised.systemError, file.temporaryName,
                         raised.reason};
  }
}

void BulletinReplacement::begin(bool folderLocked) {
  for (const File& file : replaced_) refuseCopiesInTheWay(file.names);
  if (folderLocked) {
    for (const File& file : replaced_) files_.removeEntry(file.names.temporaryName);
  }
  for (File& file : replaced_) {
    createTemporary(file.names);
    file.created = true;
  }
}

void BulletinReplacement::removeOtherLetterCases(const ReplacedFile& file,
                                                 std::vector<std::string>& warnings) {
  FileResult<std::vector<DirectoryEntry>> copies = files_.findEntries(file.name);
  if (!copies.ok()) {
    warnings.push_back(
        warning("looking for older copies of " + std::string(file.name), copies.error.systemError));
  }
  for (const DirectoryEntry& entry : copies.value) {
    if (entry.name == file.name || entry.kind == EntryKind::kDirectory) continue;
    // Kept open until now, the new file cannot have passed its inode on.
    FileResult<bool> isNewFile = channels_.sameFile(file.channel, entry.name);
    if (!isNewFile.ok()) {
      warnings.push_back(warning(entry.name, isNewFile.error.systemError) + "; not removed");
      continue;
    }
    if (isNewFile.value) continue;
    if (FileError error = files_.removeEntry(entry.name); !error.ok()) {
      warnings.push_back(warning(entry.name, error.systemError) + "; not removed");
    }
  }
}

std::vector<std::string> BulletinReplacement::commit(const Interrupts& interrupts) {
  for (const File& file : replaced_) channels_.flushToDisk(file.names.channel);
  // The last point at which a signal stops the run (the last writes and the
  // flushes can take a while); from the first rename on, the new bulletin
  // stands and a signal waits for the run to end normally.
  interrupts.stopIfInterrupted();
  const ReplacedFile& first = replaced_.front().names;
  if (FileError error = files_.rename(first.temporaryName, first.name); !error.ok()) {
    raiseFileError(runErrorFor(error.failure), first.name, error.systemError);
  }
  committed_ = true;
  replaced_.front().inPlace = true;

  std::vector<std::string> warnings;
  for (size_t next = 1; next < replaced_.size(); ++next) {
    const ReplacedFile& file = replaced_[next].names;
    FileError error = files_.rename(file.temporaryName, file.name);
    if (error.ok()) {
      replaced_[next].inPlace = true;
      continue;
    }
    warnings.push_back(warning(file.name, error.systemError) + "; not replaced");
    channels_.discardFile(file.channel);
    if (FileError removal = files_.removeEntry(file.temporaryName); !removal.ok()) {
      warnings.push_back(warning(file.temporaryName, removal.systemError) + "; not removed");
    }
  }
  if (FileError error = files_.flushFolder(); !error.ok() && error.systemError != EINVAL) {
    warnings.push_back(warning("flushing the board folder to disk", error.systemError));
  }
  for (const File& file : replaced_) {
    if (file.inPlace) removeOtherLetterCases(file.names, warnings);
  }
  for (const File& file : replaced_) channels_.discardFile(file.names.channel);
  return warnings;
}

std::vector<const char*> BulletinReplacement::namesInPlace() const {
  std::vector<const char*> names;
  for (const File& file : replaced_) {
    if (file.inPlace) names.push_back(file.names.name);
  }
  return names;
}

void BulletinReplacement::abandon() {
  if (committed_) return;
  for (File& file : replaced_) {
    if (!file.created) continue;
    channels_.discardFile(file.names.channel);
    files_.removeEntry(file.names.temporaryName);
    file.created = false;
  }
}

}  // namespace voxmere
