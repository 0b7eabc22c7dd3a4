#include "app/file_probe.h"

namespace voxmere {
namespace {

constexpr size_t kLongestName = 78;

bool nameFits(const Text& name) { return !name.empty() && name.size() <= kLongestName; }

}  // namespace

FileResult<bool> fileExists(FileSystem& files, const Text& name) {
  if (!nameFits(name)) return {false, {}};
  FileResult<std::string> found = files.findFile(name);
  if (found.error.failure == FileFailure::kNotFound) return {false, {}};
  return {found.ok(), found.error};
}

}  // namespace voxmere
