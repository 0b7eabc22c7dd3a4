// The new files of a run are written beside the old ones and put in their
// place one rename each, so that a run that does not finish leaves the
// folder as it was.
#pragma once

#include <string>
#include <vector>

#include "runtime/file_channels.h"
#include "runtime/file_system.h"
#include "runtime/interrupt.h"

namespace voxmere {

inline constexpr const char* kRipFileName = "WHO.RIP";
inline constexpr const char* kRipTemporaryName = "WHO.TMP";
inline constexpr const char* kBbsFileName = "WHO.BBS";
inline constexpr const char* kBbsTemporaryName = "WHO.TMB";

// One file that a run replaces: written on `channel` to `temporaryName`,
// then renamed over `name`. Both names are upper case, as created.
struct ReplacedFile {
  const char* name;
  const char* temporaryName;
  int channel;
};

// WHO.RIP alone: {{kRipFileName, kRipTemporaryName, kRipChannel}}. With
// WHO.BBS: that, then {kBbsFileName, kBbsTemporaryName, kBbsChannel}.
class BulletinReplacement {
 public:
  // `replaced` in the order they are put in place: the first one's rename
  // is the point of no return.
  BulletinReplacement(FileSystem& files, FileChannels& channels,
                      const std::vector<ReplacedFile>& replaced);

  // Before anything is written, for every file: an old copy of any letter
  // case that is read-only, or a folder of its very name, is error 75, and
  // nothing is touched (where the folder ignores letter case, a folder of
  // the name in another letter case is that very name); with the folder's
  // lock held, a temporary file is one left by a killed run and is removed
  // (one that cannot be is an error with the removal's reason); then each
  // temporary file is created new on its channel (anything in its way is
  // error 75 and is named: a folder, or a file that was not removed). A
  // listing of the folder that fails is an error that names the folder.
  // Other errors name the file replaced.
  void begin(bool folderLocked);

  // Every file goes to the disk; a signal that came by then ends the run
  // (RunInterrupted), as does any error: the folder stays as it was. Then
  // the first file's rename; from there on the run goes through to the end
  // whatever comes: a signal waits, the others are renamed in turn, and a
  // failure is told in the lines returned, for standard error (a file whose
  // rename fails keeps its old copy; its temporary file goes). Last, the
  // other letter cases of each renamed file are removed, never the new file
  // itself (a folder that ignores letter case may have kept the old name);
  // a listing that fails there leaves them, and is told.
  std::vector<std::string> commit(const Interrupts& interrupts);

  // For a run that ends before commit: the temporary files it made go,
  // unwritten. What it could not remove is noted in room kept for it, so a
  // run that ran out of memory still says so.
  void abandon();

  // A temporary file that abandon could not remove, and why (errno).
  struct LeftBehind {
    const char* temporaryName;
    int systemError;
  };
  const std::vector<LeftBehind>& leftBehind() const { return left_; }

  // Whether the first file took its place: the point of no return.
  bool committed() const { return committed_; }

  // The names of the files that commit put in place, in order: the first
  // one, and those of the others whose rename did not fail.
  std::vector<const char*> namesInPlace() const;

 private:
  struct File {
    ReplacedFile names;
    bool created = false;
    bool inPlace = false;
  };
  void refuseCopiesInTheWay(const ReplacedFile& file);
  // Whether `name` opens as a folder.
  bool opensAsAFolder(const char* name);
  // Error 75 for a folder of that name in any letter case; whether any
  // entry of that name is there.
  bool refuseFolderInTheWay(const char* temporaryName);
  void removeStaleTemporary(const char* temporaryName);
  void createTemporary(const ReplacedFile& file);
  void removeOtherLetterCases(const ReplacedFile& file, std::vector<std::string>& warnings);

  FileSystem& files_;
  FileChannels& channels_;
  std::vector<File> replaced_;
  std::vector<LeftBehind> left_;
  bool committed_ = false;
};

}  // namespace voxmere
