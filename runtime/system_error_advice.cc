#include "runtime/system_error_advice.h"

#include <cerrno>

namespace voxmere {

SystemErrorAdvice systemErrorAdvice(int error, bool reading) {
  switch (error) {
    case EACCES:
    case EPERM:
      if (reading) return {"make it readable for this user, then run again"};
      return {"make the folder ", " writable for this user, then run again"};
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
    default:
      return {};
  }
}

std::string afterTheReason(int error, bool reading, std::string_view folder) {
  const SystemErrorAdvice advice = systemErrorAdvice(error, reading);
  if (advice.before == nullptr) return "";
  std::string words = std::string("; ") + advice.before;
  if (advice.after != nullptr) words.append(folder).append(advice.after);
  return words;
}

}  // namespace voxmere
