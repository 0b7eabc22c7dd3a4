#include "app/error_advice.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>

namespace voxmere {
namespace {

// The errno that an error raised without one stands for; none for one
// raised with its reason in words.
int systemErrorOf(const RaisedRunError& raised) {
  if (raised.systemError != 0) return raised.systemError;
  if (!raised.reason.empty()) return 0;
  switch (raised.error) {
    case RunError::kDiskFull:
      return ENOSPC;
    case RunError::kOutOfMemory:
    case RunError::kOutOfStringSpace:
      return ENOMEM;
    default:
      return 0;
  }
}

// The advice's words: `before`, then the folder's path and `after` where
// they name the folder.
struct AdviceWords {
  const char* before = nullptr;
  const char* after = nullptr;
};

AdviceWords adviceWords(const RaisedRunError& raised, const ErrorSurroundings& surroundings) {
  // The one text of a run that can pass the limit is the title: the board
  // name is the command line's, of any length.
  if (raised.error == RunError::kIllegalFunctionCall && raised.systemError == 0) {
    return {"give a shorter board name"};
  }
  switch (systemErrorOf(raised)) {
    case EACCES:
    case EPERM:
      // Read: the log, or the folder listed; written: the folder's entries.
      if (!raised.file.empty() &&
          (raised.file == surroundings.logName || raised.file == surroundings.folder)) {
        return {"make it readable for this user, then run again"};
      }
      return {"make the folder ", " writable for this user, then run again"};
    case ENOENT:
      if (!raised.file.empty() && raised.file == surroundings.folder) {
        return {"run it in the board's folder"};
      }
      return {};
    case ENOSPC:
    case EDQUOT:
      return {"free some space on the disk of ", ", then run again"};
    case EFBIG:
      return {"raise the limit on a file's size (ulimit -f), then run again"};
    case EROFS:
      return {"mount the disk of ", " writable, then run again"};
    case EIO:
      return {"the disk's errors are in the system's log (dmesg)"};
    case ENOMEM:
      return {"free some memory, then run again"};
    case EMFILE:
    case ENFILE:
      return {"raise the limit on open files (ulimit -n), then run again"};
    case EEXIST:
      return {"remove it if no other run is writing it, then run again"};
    default:
      return {};
  }
}

}  // namespace

std::string_view errorAdvice(const RaisedRunError& raised, const ErrorSurroundings& surroundings,
                             std::span<char> room) {
  if (room.empty()) return {};
  const AdviceWords words = adviceWords(raised, surroundings);
  if (words.before == nullptr) return {};
  const std::string_view folder = words.after != nullptr ? surroundings.folder : "";
  const int length =
      std::snprintf(room.data(), room.size(), "%s%.*s%s", words.before,
                    static_cast<int>(folder.size()), folder.data(), words.after ? words.after : "");
  if (length < 0) return {};
  return {room.data(), std::min(room.size() - 1, static_cast<size_t>(length))};
}

}  // namespace voxmere
