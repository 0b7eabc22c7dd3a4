#include "app/error_advice.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <span>
#include <string>

namespace voxmere {
namespace {

TEST(ErrorAdvice, SaysWhatToDoForEachCause) {
  struct Case {
    RunError error;
    int systemError;
    const char* file;
    const char* reason;
    const char* advice;
  } cases[] = {
      {RunError::kPathFileAccessError, EACCES, "Activity.001", "",
       "make it readable for this user, then run again"},
      {RunError::kPathFileAccessError, EACCES, "WHO.RIP", "",
       "make the folder /srv/bbs writable for this user, then run again"},
      {RunError::kPermissionDenied, EPERM, "WHO.BBS", "",
       "make the folder /srv/bbs writable for this user, then run again"},
      {RunError::kDiskFull, ENOSPC, "WHO.RIP", "",
       "free some space on the disk of /srv/bbs, then run again"},
      {RunError::kDiskFull, 0, "WHO.RIP", "",
       "free some space on the disk of /srv/bbs, then run again"},
      {RunError::kDiskFull, EDQUOT, "WHO.RIP", "",
       "free some space on the disk of /srv/bbs, then run again"},
      {RunError::kDiskFull, EFBIG, "WHO.RIP", "",
       "raise the limit on a file's size (ulimit -f), then run again"},
      {RunError::kPermissionDenied, EROFS, "WHO.RIP", "",
       "mount the disk of /srv/bbs writable, then run again"},
      {RunError::kDeviceIoError, EIO, "Activity.001", "",
       "the disk's errors are in the system's log (dmesg)"},
      {RunError::kOutOfStringSpace, 0, "", "", "free some memory, then run again"},
      {RunError::kTooManyFiles, EMFILE, "WHO.RIP", "",
       "raise the limit on open files (ulimit -n), then run again"},
      {RunError::kPathFileAccessError, EEXIST, "WHO.TMP", "",
       "remove it if no other run is writing it, then run again"},
      // A listing of the folder: the folder is to be read.
      {RunError::kPermissionDenied, EACCES, "/srv/bbs",
       "Permission denied while listing the folder",
       "make it readable for this user, then run again"},
      {RunError::kPathNotFound, ENOENT, "/srv/bbs",
       "No such file or directory while listing the folder", "run it in the board's folder"},
      // A reason in words alone says what to do itself; some errors leave
      // nothing to do.
      {RunError::kPathFileAccessError, 0, "WHO.TMP", "is a folder in the way; remove it", ""},
      {RunError::kPathFileAccessError, 0, "WHO.RIP", "read-only; make it writable", ""},
      {RunError::kDiskFull, 0, "WHO.TMP", "No space left on device; remove it by hand", ""},
      {RunError::kFileNotFound, ENOENT, "WHO.TMP", "", ""},
      {RunError::kIllegalFunctionCall, 0, "", "", "give a shorter board name"},
      {RunError::kOverflow, 0, "", "", ""},
      {RunError::kDeviceIoError, ESTALE, "Activity.001", "", ""},
  };
  for (const Case& c : cases) {
    const RaisedRunError raised{c.error, {}, c.systemError, c.file, c.reason};
    char room[512];
    EXPECT_EQ(errorAdvice(raised, {"/srv/bbs", "Activity.001"}, std::span(room)), c.advice)
        << c.file << " " << c.systemError;
  }
  // Cut to the room there is, never past it.
  char small[12];
  const RaisedRunError full{RunError::kDiskFull, {}, ENOSPC, "WHO.RIP", ""};
  EXPECT_EQ(errorAdvice(full, {"/srv/bbs", "Activity.001"}, std::span(small)), "free some s");
}

}  // namespace
}  // namespace voxmere
