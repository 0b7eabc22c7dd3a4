#include "app/bulletin_replacement.h"

#include <cerrno>
#include <cstring>
#include <span>
#include <utility>

#include "app/error_advice.h"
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

// What the sysop does about a temporary file that the run could not remove.
constexpr const char* kRemoveByHand = "; remove it by hand";

}  // namespace

BulletinReplacement::BulletinReplacement(FileSystem& files, FileChannels& channels,
                                         const std::vector<ReplacedFile>& replaced)
    : files_(files), channels_(channels) {
  for (const ReplacedFile& file : replaced) replaced_.push_back({file});
  // abandon() notes what it left without asking for memory, which may be
  // what ran out.
  left_.reserve(replaced.size());
}

bool BulletinReplacement::opensAsAFolder(const char* name) {
  FileResult<FileHandle> opened = files_.openForReading(name);
  if (opened.ok()) files_.close(opened.value);
  return opened.error.systemError == EISDIR;
}

void BulletinReplacement::refuseCopiesInTheWay(const ReplacedFile& file) {
  FileResult<std::vector<DirectoryEntry>> copies = files_.findEntries(file.name);
  if (!copies.ok()) raiseListingFailure(files_, file.name, copies.error);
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

bool BulletinReplacement::refuseFolderInTheWay(const char* temporaryName) {
  FileResult<std::vector<DirectoryEntry>> inTheWay = files_.findEntries(temporaryName);
  if (!inTheWay.ok()) raiseListingFailure(files_, temporaryName, inTheWay.error);
  for (const DirectoryEntry& entry : inTheWay.value) {
    if (entry.kind == EntryKind::kDirectory) raiseFolderInTheWay(entry.name);
  }
  return !inTheWay.value.empty();
}

void BulletinReplacement::createTemporary(const ReplacedFile& file) {
  try {
    channels_.openFile(file.temporaryName, file.channel, FileMode::kAppend, file.name);
  } catch (const RaisedRunError& raised) {
    if (raised.systemError != EEXIST) throw;
    // Told as it is: the file replaced has nothing to do with it. What is in
    // the way is a folder, or a file that was not removed as stale (without
    // the folder's lock it may be another run's).
    refuseFolderInTheWay(file.temporaryName);
    throw RaisedRunError{raised.error, raised.place, raised.systemError, file.temporaryName,
                         raised.reason};
  }
}

void BulletinReplacement::removeStaleTemporary(const char* temporaryName) {
  const FileError removal = files_.removeEntry(temporaryName);
  if (removal.ok() || removal.failure == FileFailure::kNotFound) return;
  // A read-only medium refuses the removal of a name that is not there:
  // nothing stale, and the creation tells what it finds.
  if (!refuseFolderInTheWay(temporaryName)) return;
  raiseFileErrorWithReason(runErrorFor(removal.failure), temporaryName,
                           std::string(std::strerror(removal.systemError)) + kRemoveByHand);
}

void BulletinReplacement::begin(bool folderLocked) {
  for (const File& file : replaced_) refuseCopiesInTheWay(file.names);
  if (folderLocked) {
    for (const File& file : replaced_) removeStaleTemporary(file.names.temporaryName);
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
    warnings.push_back("voxmere: " + files_.folderPathOf(file.name) + ": " +
                       listingFailureReason(copies.error) + "; older copies of " + file.name +
                       " in other letter cases may be left: remove any by hand");
  }
  for (const DirectoryEntry& entry : copies.value) {
    if (entry.name == file.name || entry.kind == EntryKind::kDirectory) continue;
    // Kept open until now, the new file cannot have passed its inode on.
    FileResult<bool> isNewFile = channels_.sameFile(file.channel, entry.name);
    if (!isNewFile.ok()) {
      warnings.push_back(warning(entry.name, isNewFile.error.systemError) +
                         "; not removed, as it may be " + file.name + " itself");
      continue;
    }
    if (isNewFile.value) continue;
    if (FileError error = files_.removeEntry(entry.name); !error.ok()) {
      warnings.push_back(warning(entry.name, error.systemError) + kRemoveByHand);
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
    // The old copy stands; what to do is what it would be before the run.
    std::string line = warning(file.name, error.systemError) + "; not replaced";
    char room[4608];
    const RaisedRunError failed{runErrorFor(error.failure), {}, error.systemError, file.name, {}};
    const std::string folder = files_.folderPathOf(file.name);
    const std::string_view advice = errorAdvice(failed, {folder, ""}, std::span(room));
    if (!advice.empty()) line.append("; ").append(advice);
    warnings.push_back(line);
    channels_.discardFile(file.channel);
    if (FileError removal = files_.removeEntry(file.temporaryName); !removal.ok()) {
      warnings.push_back(warning(file.temporaryName, removal.systemError) + kRemoveByHand);
    }
  }
  if (FileError error = files_.flushFolder(); !error.ok() && error.systemError != EINVAL) {
    warnings.push_back(warning(files_.folderPathOf(first.name), error.systemError) +
                       " while flushing the folder to disk; run sync");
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
    const FileError removal = files_.removeEntry(file.names.temporaryName);
    if (!removal.ok() && removal.failure != FileFailure::kNotFound) {
      left_.push_back({file.names.temporaryName, removal.systemError});
    }
    file.created = false;
  }
}

}  // namespace voxmere
