// The work of a run: the activity log becomes the bulletin.
#pragma once

#include <functional>

#include "runtime/text.h"
#include "ui/screen.h"

namespace voxmere {

inline constexpr const char* kActivityLogName = "Activity.001";
inline constexpr const char* kBulletinName = "Who.rip";

// The two checks before anything is touched: a board name, and a log. A
// failed check shows its message box and ends the run with exit code 0.
void runStartupChecks(Screen& screen);

// Removes the old bulletin, writes the new one from the log, sets the status
// lines and ends the run with exit code 0. `today` gives the date text.
// Names on standard error each caller line of the log that gave no row.
void reportLeftOutLines();

[[noreturn]] void generateBulletin(Screen& screen, const std::function<Text()>& today);

}  // namespace voxmere
