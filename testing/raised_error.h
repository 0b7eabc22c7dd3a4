// The numbered run-time error that a piece of code raises.
#pragma once

#include <functional>

#include "runtime/run_error.h"

namespace voxmere {

// The number of the error `body` raises; 0 when it raises none.
inline int raisedErrorOf(const std::function<void()>& body) {
  try {
    body();
  } catch (const RaisedRunError& raised) {
    return errorNumber(raised.error);
  }
  return 0;
}

}  // namespace voxmere
