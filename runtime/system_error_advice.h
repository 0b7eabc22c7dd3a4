// What a sysop can do about a file call that the system refused, by its
// errno: the words after the reason on the line that names the file.
#pragma once

#include <string>
#include <string_view>

namespace voxmere {

// The advice's words: `before`, then the path of the folder the file is in
// and `after` where `after` is not null. `before` is null where the error
// leaves nothing to do, or nothing this table knows.
struct SystemErrorAdvice {
  const char* before = nullptr;
  const char* after = nullptr;
};

// For a file that was being read (`reading`) or written in its folder.
SystemErrorAdvice systemErrorAdvice(int error, bool reading);

// The same advice as words after a reason ("; free some space on the disk
// of /srv/bbs, then run again"), `folder` being the full path of the
// file's folder; empty where there is none.
std::string afterTheReason(int error, bool reading, std::string_view folder);

}  // namespace voxmere
