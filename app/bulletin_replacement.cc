#include "app/bulletin_replacement.h"

#include <cerrno>
#include <cstring>

#include "runtime/run_error.h"

namespace voxmere {
namespace {

std::string warning(std::string_view what, int systemError) {
  return "voxmere: " + std::string(what) + ": " + std::strerror(systemError);
}

}  // namespace

void BulletinReplacement::begin(bool folderLocked) {
  if (folderLocked) files_.removeEntry(kTemporaryName);
  FileResult<std::vector<DirectoryEntry>> bulletins = files_.findEntries(kBulletinName);
  if (!bulletins.ok()) {
    raiseFileError(runErrorFor(bulletins.error.failure), kBulletinName,
                   bulletins.error.systemError);
  }
  for (const DirectoryEntry& entry : bulletins.value) {
    if (entry.kind == EntryKind::kReadOnlyFile) {
      raiseFileError(RunError::kPathFileAccessError, entry.name, EACCES);
    }
  }
  channels_.openFile(kTemporaryName, channel_, FileMode::kAppend, kBulletinName);
  created_ = true;
}

std::vector<std::string> BulletinReplacement::commit(const Interrupts& interrupts) {
  channels_.flushToDisk(channel_);
  // The last point at which a signal stops the run (the last writes and the
  // flush can take a while); from the rename on, the new bulletin stands and
  // a signal waits for the run to end normally.
  interrupts.stopIfInterrupted();
  channels_.closeFiles({channel_});
  if (FileError error = files_.rename(kTemporaryName, kBulletinName); !error.ok()) {
    raiseFileError(runErrorFor(error.failure), kBulletinName, error.systemError);
  }
  committed_ = true;

  std::vector<std::string> warnings;
  if (FileError error = files_.flushFolder(); !error.ok() && error.systemError != EINVAL) {
    warnings.push_back(warning("flushing the board folder to disk", error.systemError));
  }
  FileResult<std::vector<DirectoryEntry>> bulletins = files_.findEntries(kBulletinName);
  if (!bulletins.ok()) {
    warnings.push_back(warning("looking for older copies of WHO.RIP", bulletins.error.systemError));
  }
  for (const DirectoryEntry& entry : bulletins.value) {
    if (entry.name == kBulletinName || entry.kind == EntryKind::kDirectory) continue;
    if (FileError error = files_.removeEntry(entry.name); !error.ok()) {
      warnings.push_back(warning(entry.name, error.systemError) + "; not removed");
    }
  }
  return warnings;
}

void BulletinReplacement::abandon() {
  if (!created_ || committed_) return;
  channels_.discardFile(channel_);
  files_.removeEntry(kTemporaryName);
  created_ = false;
}

}  // namespace voxmere
