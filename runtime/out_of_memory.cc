#include "runtime/out_of_memory.h"

#include <cxxabi.h>

#include <new>
#include <typeinfo>

namespace voxmere {

bool terminatingForWantOfMemory() {
  // The type alone: rethrowing the exception to catch it would itself ask
  // for memory.
  const std::type_info* current = abi::__cxa_current_exception_type();
  return current == nullptr || *current == typeid(std::bad_alloc);
}

}  // namespace voxmere
