#include "app/error_advice.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "runtime/system_error_advice.h"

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

SystemErrorAdvice adviceWords(const RaisedRunError& raised, const ErrorSurroundings& surroundings) {
  // The one text of a run that can pass the limit is the title: the board
  // name is the command line's, of any length.
  if (raised.error == RunError::kIllegalFunctionCall && raised.systemError == 0) {
    return {"give a shorter board name"};
  }
  // Read: the log, or the folder listed; written: the folder's entries.
  const bool reading = !raised.file.empty() &&
                       (raised.file == surroundings.logName || raised.file == surroundings.folder);
  switch (const int error = systemErrorOf(raised)) {
    case ENOENT:
      if (!raised.file.empty() && raised.file == surroundings.folder) {
        return {"run it in the board's folder"};
      }
      return {};
    case EEXIST:
      return {"remove it if no other run is writing it, then run again"};
    default:
      return systemErrorAdvice(error, reading);
  }
}

}  // namespace

std::string_view errorAdvice(const RaisedRunError& raised, const ErrorSurroundings& surroundings,
                             std::span<char> room) {
  if (room.empty()) return {};
  const SystemErrorAdvice words = adviceWords(raised, surroundings);
  if (words.before == nullptr) return {};
  const std::string_view folder = words.after != nullptr ? surroundings.folder : "";
  const int length =
      std::snprintf(room.data(), room.size(), "%s%.*s%s", words.before,
                    static_cast<int>(folder.size()), folder.data(), words.after ? words.after : "");
  if (length < 0) return {};
  return {room.data(), std::min(room.size() - 1, static_cast<size_t>(length))};
}

}  // namespace voxmere
