// What the sysop can do about a run-time error: the words after its reason
// on the line that names the file.
#pragma once

#include <span>
#include <string_view>

#include "runtime/run_error.h"

namespace voxmere {

// What is known of the run where the error ended it.
struct ErrorSurroundings {
  std::string_view folder;   // the board folder, as folderShown gives it
  std::string_view logName;  // the activity log's name as found
};

// The advice for `raised`, written into `room` without allocating (after an
// error for want of memory too), or empty: a reason given in words says it
// already, and for some errors there is nothing to do but to tell them.
std::string_view errorAdvice(const RaisedRunError& raised, const ErrorSurroundings& surroundings,
                             std::span<char> room);

}  // namespace voxmere
