#include "app/file_probe.h"

namespace voxmere {
namespace {

constexpr size_t kLongestName = 78;

bool nameFits(const Text& name) { return !name.empty() && name.size() <= kLongestName; }

}  // namespace

bool fileExists(FileSystem& files, const Text& name) {
  return nameFits(name) && files.findFile(name).ok();
}

}  // namespace voxmere
