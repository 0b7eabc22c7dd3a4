#include "preview/icons/icon_library.h"

#include <cstring>

#include "preview/icons/icon_file.h"
#include "runtime/folder_files.h"

namespace voxmere::preview {
namespace {

// An icon file is at most a screen's image: 4 + 350 * 4 * 80 bytes and
// BGI's reserved word. Larger files are refused unread.
constexpr size_t kLargestIconFile = 4 + kScreenHeight * 4 * (kScreenWidth / 8) + 64;
// Decoded icons kept, in pixels, so that a scene of many icons stays small.
constexpr size_t kMostCachedPixels = 1 << 20;
// Names looked up in the folders for one scene: a bound on the work a
// scene can cause.
constexpr size_t kMostIconNames = 256;

bool isDosNameCharacter(char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  return std::strchr("!#$%&'()-@^_`{}~", c) != nullptr && c != '\0';
}

}  // namespace

bool isBareDosName(std::string_view name) {
  size_t dot = name.find('.');
  std::string_view base = name.substr(0, dot);
  std::string_view extension = dot == std::string_view::npos ? "" : name.substr(dot + 1);
  if (base.empty() || base.size() > 8 || extension.size() > 3) return false;
  if (dot != std::string_view::npos && extension.empty()) return false;
  for (std::string_view part : {base, extension}) {
    for (char c : part) {
      if (!isDosNameCharacter(c)) return false;
    }
  }
  return true;
}

std::string iconFileName(std::string_view name) {
  std::string file = asciiUpperCase(name);
  if (file.find('.') == std::string::npos) file += ".ICN";
  return file;
}

IconLibrary::IconLibrary(FileSystem& files, std::vector<std::string> folders)
    : files_(&files), folders_(files, std::move(folders)) {}

std::vector<std::string> IconLibrary::besideScene(FileSystem& files, const std::string& scenePath) {
  size_t slash = scenePath.rfind('/');
  std::string folder = slash == std::string::npos ? "." : scenePath.substr(0, slash + 1);
  std::vector<std::string> folders{folder};
  // As --icons may name a link to a folder, so may ICONS be one.
  if (FileResult<std::string> icons = files.findFolder(inFolder(folder, "ICONS")); icons.ok()) {
    folders.push_back(icons.value);
  }
  return folders;
}

IconLibrary::Entry IconLibrary::load(const std::string& fileName) {
  Entry entry;
  std::string passedOver;
  std::optional<std::string> path = folders_.find(fileName, passedOver);
  if (!path) {
    entry.problem = passedOver.empty() ? "no icon " + fileName : passedOver;
    return entry;
  }
  std::string reason;
  std::optional<std::string> bytes =
      readRegularFile(*files_, *path, kLargestIconFile, "larger than a screen's image", reason);
  if (!bytes) {
    entry.problem = *path + ": " + reason;
  } else if (std::optional<Image> image = readIcon(*bytes, entry.problem)) {
    entry.image = std::move(*image);
    entry.ok = true;
  } else {
    entry.problem = fileName + " is no icon: " + entry.problem;
  }
  return entry;
}

IconLookup IconLibrary::find(std::string_view name) {
  if (!isBareDosName(name)) return {nullptr, "not a bare DOS file name"};
  std::string fileName = iconFileName(name);
  auto known = loaded_.find(fileName);
  if (known == loaded_.end()) {
    if (loaded_.size() >= kMostIconNames) {
      return {nullptr, "more than " + std::to_string(kMostIconNames) + " icon names"};
    }
    Entry entry = load(fileName);
    entry.stored = cachedPixels_ + entry.image.pixels.size() <= kMostCachedPixels;
    if (entry.stored) {
      cachedPixels_ += entry.image.pixels.size();
    } else {
      uncached_ = std::move(entry.image);
      entry.image = {};
    }
    known = loaded_.emplace(fileName, std::move(entry)).first;
  } else if (known->second.ok && !known->second.stored) {
    uncached_ = std::move(load(fileName).image);  // read again: the cache is full
  }
  const Entry& entry = known->second;
  if (!entry.ok) return {nullptr, entry.problem};
  return {entry.stored ? &entry.image : &uncached_, {}};
}

}  // namespace voxmere::preview
