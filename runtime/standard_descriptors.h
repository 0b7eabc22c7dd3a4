// Standard input, output and error as every program of the project starts.
#pragma once

namespace voxmere {

// Standard input, output and error that are closed are opened on /dev/null,
// so that no file the program opens can take their numbers and receive its
// messages.
void fillClosedStandardDescriptors();

}  // namespace voxmere
