// voxmere-preview's command line: which file, which pages, which names.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "preview/font_files.h"

namespace voxmere::preview {

inline constexpr int kExitDone = 0;
inline constexpr int kExitFileFailed = 1;  // a file unreadable or unwritable, no such page
inline constexpr int kExitUsage = 2;

struct Outcome {
  int exitCode = kExitDone;
  std::string standardOutput;
  std::string standardError;  // whole lines
};

// `path` without the last extension of its last part: "dir/WHO.RIP" ->
// "dir/WHO"; a leading dot starts no extension.
std::string withoutExtension(std::string_view path);

// "dir/WHO.RIP", 3 -> "dir/WHO-3.png".
std::string pageFileName(std::string_view named, int page);

// Runs voxmere-preview with `arguments` (without the program's name),
// reading "-" from `standardInput`.
Outcome runPreview(const std::vector<std::string>& arguments, std::FILE* standardInput,
                   const FontFiles& fontFiles);

}  // namespace voxmere::preview
