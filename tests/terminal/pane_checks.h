// What the terminal tests share: the program's texts, logs to run it on, and
// checks of the terminal it leaves.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tests/terminal/tmux_pane.h"

namespace voxmere {

inline constexpr char kUsageMessage[] = "Please use following syntax: VOXMERE HARBOR LIGHT DEPOT";
inline constexpr char kNoLogMessage[] = "No Activity File Found.";
inline constexpr char kPrompt[] = "Press any key to return to system";
inline constexpr char kOldBulletin[] = "the old bulletin\r\n";

// `count` caller log-on lines, each of them one row.
std::string callerLines(int count);

// The rows numbered and framed, for a failure message.
std::string screenDump(const std::vector<std::string>& rows);

// The tty modes and tmux's cursor, mouse, keypad and screen flags as before.
void expectTerminalRestored(const PaneRun& run);

// A read-only old bulletin cannot be replaced: error 75 after the window has
// been shown, then the key prompt.
void prepareRunTimeError(const TmuxPane& pane);

// Types keys until the program takes one and ends (keys typed during the
// prompt's short pause are dropped); nullopt if it does not in time.
std::optional<PaneRun> pressKeysUntilTheEnd(const TmuxPane& pane);

}  // namespace voxmere
