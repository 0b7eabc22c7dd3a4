// Where a scene's icons come from. A scene names its icons, and a file
// name in a scene is outside input: only a bare DOS file name (no folder,
// no drive, no "..") is looked up, and only in the icon folders, each in
// any letter case. Each folder is listed once, when an icon is first
// looked up there, and each icon file is read and decoded once. Only a
// regular file is an icon: an entry of its name that is a link, a folder,
// a FIFO or a device is passed over, and named when no folder has the icon.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "preview/raster/canvas.h"
#include "runtime/file_system.h"
#include "runtime/folder_files.h"

namespace voxmere::preview {

// NAME or NAME.EXT with 1-8 and 0-3 characters that DOS allows in a name.
bool isBareDosName(std::string_view name);

// The file an icon name means: the name upper-cased, ".ICN" added when it
// has no extension ("meow3" -> "MEOW3.ICN").
std::string iconFileName(std::string_view name);

struct IconLookup {
  const Image* image = nullptr;  // valid until the next find()
  // Without an image: why, for the skipped line ("no icon MEOW.ICN",
  // "not a bare DOS file name", "CHESS.ICN is no icon: ...").
  std::string problem;
};

class IconLibrary {
 public:
  // No folders: every icon is missing.
  IconLibrary() = default;
  // The folders in the order they are searched.
  IconLibrary(FileSystem& files, std::vector<std::string> folders);

  IconLookup find(std::string_view name);

  // The folders by default for a scene read from `scenePath`: its own
  // folder, then a folder named ICONS (in any letter case) beside it.
  static std::vector<std::string> besideScene(FileSystem& files, const std::string& scenePath);

 private:
  struct Entry {
    Image image;
    bool ok = false;
    bool stored = false;  // kept here; else read again when asked for
    std::string problem;
  };
  Entry load(const std::string& fileName);

  FileSystem* files_ = nullptr;
  FolderSearch folders_;
  std::map<std::string, Entry> loaded_;
  size_t cachedPixels_ = 0;
  Image uncached_;  // the last icon read that the cache had no room for
};

}  // namespace voxmere::preview
