// What the sysop can do about a run-time error: the words after its reason
// on the line that names the file.
#pragma once

#include <span>
#include <string_view>

#include "runtime/run_error.h"

namespace voxmere {

// What is known of the run where the error ended it.
struct ErrorSurroundings {
  std::string_view folder;   // the board folder's full path
  std::string_view logName;  // the activity log's name as found
};

// The advice for `raised`, written into `room` without allocating (after an
// error for want of memory too), or empty: an error raised with a reason in
// words and no errno says what to do itself, and some errors leave nothing
// to do. An error whose file is the folder (a listing) is advised for it.
std::string_view errorAdvice(const RaisedRunError& raised, const ErrorSurroundings& surroundings,
                             std::span<char> room);

}  // namespace voxmere
