// Files a sysop's folders hold (icons, a terminal's fonts), looked up by
// name in any letter case and read whole through the file seam. Only a
// regular file is read: an entry that is a link, a folder, a FIFO or a
// device is passed over with its reason, so that a link planted in a
// folder that others can write to never leads elsewhere and nothing waits.
// The folders themselves may be links, as the sysop names or finds them.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/file_system.h"

namespace voxmere {

// `name` in `folder`; "" and "." are the current folder.
std::string inFolder(const std::string& folder, const std::string& name);

// Why an entry of `kind` is not read: "is a symbolic link, not read".
std::string notReadBecause(EntryKind kind);

// Folders searched in turn for a file by its name, each listed once, at
// the first lookup there.
class FolderSearch {
 public:
  FolderSearch() = default;
  FolderSearch(FileSystem& files, std::vector<std::string> folders);

  // The path of `name` in the first folder that holds it as a regular
  // file (the entry of that very name first, else the first in byte order
  // that equals it ignoring ASCII case); nothing when none does, and then
  // `passedOver` names the first entry of the name that is no regular file
  // ("ICONS/TANK.ICN: is a symbolic link, not read"), or is empty.
  std::optional<std::string> find(const std::string& name, std::string& passedOver);

 private:
  // A folder's entries by their names upper-cased; none when the folder
  // cannot be listed.
  using Listing = std::map<std::string, std::vector<DirectoryEntry>>;
  const Listing& listing(size_t index);

  FileSystem* files_ = nullptr;
  std::vector<std::string> folders_;
  std::vector<std::optional<Listing>> listings_;  // each folder's, once listed
};

// The regular file `path` read whole (openRegularFile), never more than its
// size when it was opened; nothing and `error` when it is not read: the
// system's reason, notReadBecause() for an entry of another kind, and
// `tooLarge` for a file over `most` bytes, which is left unread.
std::optional<std::string> readRegularFile(FileSystem& files, const std::string& path, size_t most,
                                           std::string_view tooLarge, std::string& error);

}  // namespace voxmere
