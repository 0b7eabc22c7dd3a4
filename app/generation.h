// The work of a run: the start-up checks, then the activity log becomes the
// bulletin.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "activity/hidden_callers.h"
#include "activity/log_parser.h"
#include "app/bulletin_replacement.h"
#include "runtime/file_channels.h"
#include "runtime/file_system.h"
#include "runtime/interrupt.h"
#include "runtime/text.h"
#include "ui/screen.h"

namespace voxmere {

inline constexpr const char* kActivityLogName = "Activity.001";
// The channels of a run: the log is read on one, WHO.RIP written on the
// next, and with --bbs WHO.BBS on the third.
inline constexpr int kLogChannel = 1;
inline constexpr int kRipChannel = 2;
inline constexpr int kBbsChannel = 3;

enum class StartupCheck { kPassed, kNoBoardName, kNoActivityLog };

// The two checks before anything is touched: a board name, and a log. A
// failed check shows its message box and says which check failed (where the
// box is a line, the missing log's with the folder's path); a folder that
// cannot be read is a run-time error.
StartupCheck runStartupChecks(Screen& screen, FileSystem& files, const Text& commandTail);

// The log lines that gave no row, for the sysop once the windows are down:
// the first ones by number and reason, the rest only counted, so memory
// stays flat however many there are.
class LeftOutLines {
 public:
  static constexpr size_t kNamed = 100;
  void add(int64_t lineNumber, LeftOutReason reason);
  int64_t count() const { return count_; }
  // The log's name as found in the folder, for the notices.
  void setLogName(std::string name) { logName_ = std::move(name); }
  const std::string& logName() const { return logName_; }
  // The 0x1A byte on line `lineNumber` that ended the log with
  // `bytesNotRead` bytes after it.
  void setEndsEarly(int64_t lineNumber, int64_t bytesNotRead) {
    endsEarly_ = {lineNumber, bytesNotRead};
  }
  // One notice a line, in log order, on `fd`: "voxmere: FILE:N: left out:
  // REASON", then "voxmere: FILE: N more lines left out", then "voxmere:
  // FILE:N: the log ends at a 0x1A byte; M bytes after it are not read".
  void report(int fd) const;

 private:
  std::string logName_ = kActivityLogName;
  std::vector<std::pair<int64_t, LeftOutReason>> named_;
  int64_t count_ = 0;
  std::optional<std::pair<int64_t, int64_t>> endsEarly_;
};

// What a finished generation wrote.
struct BulletinSize {
  int64_t rows = 0;
  int64_t pages = 0;
  int64_t hidden = 0;  // caller rows left out by name
};

// What the generation works with; the run owns all of it.
struct Generation {
  FileChannels& channels;
  BulletinReplacement& replacement;
  bool folderLocked;
  Screen& screen;
  const Text& commandTail;
  // WHO.BBS is written too, in the same pass over the log.
  bool withBbs;
  // The callers whose rows are left out of both files.
  const HiddenCallers& hidden;
  // The run's MM-DD-YYYY, read once: the window's title and both files show it.
  const Text& date;
  LeftOutLines& leftOut;
  // Where the run is, named in the report of an error that concerns no file.
  std::string_view& step;
  const Interrupts& interrupts;
};

// Writes the new bulletin from the log and puts it in the old one's place,
// setting the status lines. Failures are run-time errors; a signal stops it
// between rows. Gives what was written and the notices of the replacement.
BulletinSize generateBulletin(const Generation& run, std::vector<std::string>& warnings);

}  // namespace voxmere
