// voxmere-preview's command line: which file, which pages, which names.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "preview/font_files.h"
#include "preview/input_kind.h"
#include "preview/signal_hold.h"
#include "runtime/file_system.h"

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
  bool allPages = false;
  std::optional<InputKind> kind;         // --as; else told by the content
  std::vector<std::string> iconFolders;  // --icons, in the order given
  std::vector<std::string> fontFolders;  // --fonts, in the order given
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

// Where voxmere-preview runs.
struct PreviewSurroundings {
  FileSystem& files;         // FILE is read and the pages written through it
  FileHandle standardInput;  // read for FILE "-"
  FontFiles fontFiles;
  SignalHold& signals;  // waiting while a page's temporary file exists
  long processId;       // makes the temporary names this run's own
};

// Runs voxmere-preview with `arguments` (without the program's name).
Outcome runPreview(const std::vector<std::string>& arguments,
                   const PreviewSurroundings& surroundings);

}  // namespace voxmere::preview
