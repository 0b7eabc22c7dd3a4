#include "app/file_probe.h"

#include "runtime/file_system.h"

namespace voxmere {
namespace {

constexpr size_t kLongestName = 78;

bool nameFits(const Text& name) { return !name.empty() && name.size() <= kLongestName; }

}  // namespace

bool fileExists(const Text& name) { return nameFits(name) && fileSystem().findFile(name).ok(); }

void removeFileQuietly(const Text& name) {
  if (!nameFits(name)) return;
  FileResult<std::string> found = fileSystem().findFile(name);
  if (found.ok()) fileSystem().remove(found.value);
}

}  // namespace voxmere
