// The room of RIP_COPY_REGION (1G): a band of the screen copied up or
// down, whatever the viewport.
#pragma once

#include "preview/commands/scene.h"
#include "preview/rip/command_table.h"

namespace voxmere::preview {

class CopyRegion {
 public:
  explicit CopyRegion(Scene& scene) : scene_(scene) {}
  void enlist(CommandTable& table);

 private:
  void copy(const RipCommand& command, ArgumentReader& args);

  Scene& scene_;
};

}  // namespace voxmere::preview
