#include "tests/terminal/pane_checks.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

namespace voxmere {

std::string callerLines(int count) {
  static constexpr char kCaller[] = "08:05 JANE Q PUBLIC [VISITOR] - SMALLTOWN, USA at 2400bps\r\n";
  std::string lines;
  lines.reserve(static_cast<size_t>(count) * (sizeof kCaller - 1));
  for (int i = 0; i < count; ++i) lines += kCaller;
  return lines;
}

std::string screenDump(const std::vector<std::string>& rows) {
  std::string dump = "\n";
  for (size_t i = 0; i < rows.size(); ++i) dump += std::to_string(i) + "|" + rows[i] + "|\n";
  return dump;
}

void expectTerminalRestored(const PaneRun& run) {
  EXPECT_NE(run.sttyBefore, "<missing>");
  EXPECT_EQ(run.sttyAfter, run.sttyBefore) << "tty modes changed";
  EXPECT_EQ(run.flagsAfter, run.flagsBefore) << "cursor, mouse, keypad or screen modes changed";
}

void prepareRunTimeError(const TmuxPane& pane) {
  pane.writeFile("Activity.001", callerLines(2));
  pane.writeFile("WHO.RIP", kOldBulletin);
  std::filesystem::permissions(pane.directory() / "WHO.RIP",
                               std::filesystem::perms::owner_read |
                                   std::filesystem::perms::group_read |
                                   std::filesystem::perms::others_read);
}

std::optional<PaneRun> pressKeysUntilTheEnd(const TmuxPane& pane) {
  std::optional<PaneRun> run;
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (!run && std::chrono::steady_clock::now() < deadline) {
    pane.sendKeys({"x"}, true);
    run = pane.waitForExit(milliseconds(300));
  }
  return run;
}

}  // namespace voxmere
