// A program that runs out of memory where no exception can carry it.
#pragma once

namespace voxmere {

// Whether std::terminate was reached for want of memory: a std::bad_alloc
// that nothing caught, or no exception at all, which these programs leave
// only where a throw found no memory even for its exception. Asks for no
// memory.
bool terminatingForWantOfMemory();

}  // namespace voxmere
