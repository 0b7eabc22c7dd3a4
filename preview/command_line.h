// voxmere-preview's command line: which file, which pages, which names.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "preview/font_files.h"

namespace voxmere::preview {

inline constexpr int kExitDone = 0;
// A file unreadable or unwritable, no such page, or the help or version
// text not written.
inline constexpr int kExitFileFailed = 1;
inline constexpr int kExitUsage = 2;

// What the arguments ask for.
struct PreviewRequest {
  enum class Action { kDraw, kHelp, kVersion, kRefused };
  Action action = Action::kDraw;
  std::string refusal;  // for kRefused: the line for standard error, with its line end
  std::optional<int> page;
  std::string input;
  std::optional<std::string> output;
};

// Options may stand anywhere before "--"; every argument that starts with
// "-" (but "-" itself) is one, and so are /?, /h and /help in any letter
// case. -h, --help, -V and --version stand alone. An unknown option, a
// missing or bad value and a name too many are refused with one line.
PreviewRequest parseArguments(const std::vector<std::string>& arguments);

// The text of --help and of --version.
std::string_view helpText();
std::string versionText();

struct Outcome {
  int exitCode = kExitDone;
  std::string standardOutput;
  std::string standardError;  // whole lines
};

// Writes the outcome's texts to the two descriptors. A failed write of
// standard output is told on standard error and makes the exit code 1.
int deliver(const Outcome& outcome, int outputFd, int errorFd);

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
