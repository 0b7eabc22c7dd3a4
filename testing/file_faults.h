// Faults of the file seam for tests: the numbered error each failure kind
// gives at each kind of call, and a signal that comes after a chosen call.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "runtime/file_system.h"
#include "runtime/memory_file_system.h"

namespace voxmere {

// The numbered error that a failure of each kind gives, by the kind of call.
struct ErrorsOf {
  FileFailure failure;
  int general;    // reading, writing, renaming, removing
  int inputOpen;  // opening the log
  int create;     // creating the bulletin
  int listing;    // reading the folder: looking up the log, looking for entries
};

inline constexpr ErrorsOf kErrors[] = {
    {FileFailure::kNotFound, 53, 53, 75, 76},
    {FileFailure::kDirectoryNotFound, 76, 76, 76, 76},
    {FileFailure::kNoFreeHandle, 67, 67, 67, 67},
    {FileFailure::kDirectoryFull, 67, 53, 67, 67},
    {FileFailure::kAccessRefused, 75, 75, 75, 70},
    {FileFailure::kSharingViolation, 70, 70, 70, 70},
    {FileFailure::kWriteProtected, 70, 53, 70, 70},
    {FileFailure::kDriveNotReady, 71, 53, 71, 71},
    {FileFailure::kUnreadableMedium, 72, 53, 72, 72},
    {FileFailure::kDeviceFailure, 57, 53, 57, 57},
    {FileFailure::kOutOfMemory, 7, 7, 7, 7},
};

// The old files a folder may hold before a run that replaces both WHO.RIP
// and WHO.BBS.
struct OldFiles {
  const char* what;
  std::vector<std::pair<const char*, const char*>> files;
};

inline const OldFiles kOldFiles[] = {
    {"no old files", {}},
    {"an old bulletin", {{"WHO.RIP", "old bulletin"}}},
    {"an old WHO.BBS", {{"who.bbs", "old WHO.BBS"}}},
    {"old files of both names",
     {{"WHO.RIP", "old bulletin"}, {"Who.Rip", "older bulletin"}, {"WHO.BBS", "old WHO.BBS"}}},
};

// The in-memory file system with a SIGTERM that comes right after the
// `occurrence`-th call of one kind.
class SignalAfterCall : public MemoryFileSystem {
 public:
  SignalAfterCall(FileCall call, int occurrence) : call_(call), occurrence_(occurrence) {}
  FileResult<size_t> write(FileHandle handle, const char* data, size_t size) override;
  FileError flushToDisk(FileHandle handle) override;
  FileError rename(const std::string& from, const std::string& to) override;
  FileError flushFolder() override;
  FileError removeEntry(const std::string& name) override;

 private:
  FileError after(FileCall call, FileError result = {});
  FileCall call_;
  int occurrence_;
  int seen_ = 0;
};

// A step of the replacement after which a signal comes, and whether that is
// before the point of no return.
struct SignalSite {
  const char* step;
  FileCall call;
  int occurrence;
  bool beforeTheRename;
};

// What a run with a signal in it left: whether the folder (and whatever
// else the case checks) is as it should be, and the run's exit code.
struct SignalledRun {
  bool asItShouldBe;
  int exitCode;
};

// Runs `steps` over the double that raises SIGTERM after the site's call,
// in a process of its own, as a signal once taken stays pending for the
// rest of the process, and gives that process's exit code: the run's, or 99
// when `steps` found the folder wrong (said on standard error). It must be
// 128 + SIGTERM for a signal before the point of no return, 0 for one after.
int exitCodeWithTheSignalAt(const SignalSite& site,
                            const std::function<SignalledRun(SignalAfterCall&)>& steps);

}  // namespace voxmere
