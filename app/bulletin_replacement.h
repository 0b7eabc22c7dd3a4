// The new bulletin is written beside the old one and put in its place in one
// step, so that a run that does not finish leaves the folder as it was.
#pragma once

#include <string>
#include <vector>

#include "runtime/file_channels.h"
#include "runtime/file_system.h"

namespace voxmere {

inline constexpr const char* kBulletinName = "WHO.RIP";
inline constexpr const char* kTemporaryName = "WHO.TMP";

class BulletinReplacement {
 public:
  BulletinReplacement(FileSystem& files, FileChannels& channels, int channel)
      : files_(files), channels_(channels), channel_(channel) {}

  // Before anything is written: with the folder's lock held, a WHO.TMP is
  // one left by a killed run and is removed; a read-only bulletin of any
  // letter case is error 75; WHO.TMP is created new on the channel. Errors
  // name WHO.RIP.
  void begin(bool folderLocked);
  // The written file goes to the disk and takes the old bulletin's place;
  // a signal that came before that ends the run (RunInterrupted); from then
  // on the new bulletin stands. What fails after that point (the
  // folder's flush, removing other letter cases of who.rip) is told in the
  // lines returned, for standard error.
  std::vector<std::string> commit();
  // For a run that ends before commit: the temporary file goes, unwritten.
  void abandon();

 private:
  FileSystem& files_;
  FileChannels& channels_;
  int channel_;
  bool created_ = false;
  bool committed_ = false;
};

}  // namespace voxmere
