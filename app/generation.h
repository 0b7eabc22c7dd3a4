// The work of a run: the start-up checks, then the activity log becomes the
// bulletin.
#pragma once

#include <functional>
#include <vector>

#include "runtime/file_channels.h"
#include "runtime/file_system.h"
#include "runtime/text.h"
#include "ui/screen.h"

namespace voxmere {

inline constexpr const char* kActivityLogName = "Activity.001";
inline constexpr const char* kBulletinName = "WHO.RIP";

enum class StartupCheck { kPassed, kNoBoardName, kNoActivityLog };

// The two checks before anything is touched: a board name, and a log. A
// failed check shows its message box and says which check failed.
StartupCheck runStartupChecks(Screen& screen, FileSystem& files, const Text& commandTail);

// The log lines that gave no row, named for the sysop once the windows are
// down.
class LeftOutLines {
 public:
  void add(int lineNumber) { lineNumbers_.push_back(lineNumber); }
  // One notice a line, in log order, on `fd`.
  void report(int fd) const;

 private:
  std::vector<int> lineNumbers_;
};

// What the generation works with; the run owns all of it.
struct Generation {
  FileSystem& files;
  FileChannels& channels;
  Screen& screen;
  const Text& commandTail;
  std::function<Text()> today;
  LeftOutLines& leftOut;
};

// Removes the old bulletin, writes the new one from the log and sets the
// status lines. Failures are run-time errors; a signal stops it between rows.
void generateBulletin(const Generation& run);

}  // namespace voxmere
