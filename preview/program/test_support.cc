#include "preview/program/test_support.h"

namespace voxmere::preview {

std::string testDataPath(const std::string& name) {
  return std::string(VOXMERE_SOURCE_DIR) + "/preview/program/testdata/" + name;
}

}  // namespace voxmere::preview
