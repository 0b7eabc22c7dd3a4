#include "ui/terminal_screen.h"

#include <gtest/gtest.h>

#include "runtime/scripted_interrupts.h"
#include "ui/fake_terminal.h"

namespace voxmere {
namespace {

// A screen over a fake terminal that the test keeps looking at.
struct ScreenOnFake {
  FakeTerminal* terminal;
  std::unique_ptr<TerminalScreen> screen;
};

const ScriptedInterrupts kNoSignal;

ScreenOnFake makeScreen() {
  auto terminal = std::make_unique<FakeTerminal>();
  FakeTerminal* fake = terminal.get();
  return {fake, std::make_unique<TerminalScreen>(std::move(terminal), kNoSignal)};
}

TEST(TerminalScreen, CreatingTheWindowDrawsNothing) {
  auto [terminal, screen] = makeScreen();
  screen->createStatusWindow();
  EXPECT_EQ(terminal->flushCount(), 0);
  EXPECT_TRUE(terminal->screen().isBlank());
}

TEST(TerminalScreen, FirstFocusComesOnceAfterTheWindowIsOnTheTerminal) {
  auto [terminal, screen] = makeScreen();
  screen->createStatusWindow();
  EXPECT_TRUE(screen->showStatusWindow());
  EXPECT_FALSE(terminal->unflushedChanges()) << "the window must be visible first";
  EXPECT_EQ(terminal->text(3, 29, 22), "Wildcat 3.++   Voxmere");
  EXPECT_FALSE(screen->showStatusWindow()) << "the first focus comes once";
}

TEST(TerminalScreen, StatusLinesFollowTheRun) {
  auto [terminal, screen] = makeScreen();
  screen->createStatusWindow();
  ASSERT_TRUE(screen->showStatusWindow());
  screen->setStatusLine(StatusLine::kAction, "Creating Bulletin.......WHO.RIP");
  screen->setStatusLine(StatusLine::kTitle, "Todays callers to harbor --- 01-02-2024");
  screen->setStatusLine(StatusLine::kProgress, "Working line  1");
  EXPECT_EQ(terminal->text(13, 20, 15), "Working line  1");
  EXPECT_FALSE(terminal->unflushedChanges());
  screen->setStatusLine(StatusLine::kCompletion, "WHO.RIP has been created...");
  screen->setStatusLine(StatusLine::kProgress, "");
  EXPECT_EQ(terminal->text(7, 20, 31), "Creating Bulletin.......WHO.RIP");
  EXPECT_EQ(terminal->text(9, 20, 39), "Todays callers to harbor --- 01-02-2024");
  EXPECT_EQ(terminal->text(11, 20, 27), "WHO.RIP has been created...");
  EXPECT_EQ(terminal->text(13, 20, 39), std::string(39, ' '));
}

TEST(TerminalScreen, MessageBoxStandsAloneAndIsGoneAfterDismissal) {
  auto [terminal, screen] = makeScreen();
  screen->createStatusWindow();
  terminal->type({InputKind::kEscape});
  screen->showMessageBox("No Activity File Found.", "(no ACTIVITY.001 in /srv/bbs)");
  ASSERT_EQ(terminal->screensAtRead().size(), 1u);
  const FakeScreen& shown = terminal->screensAtRead().front();
  EXPECT_EQ(shown.text(10, 29, 23), "No Activity File Found.");
  EXPECT_EQ(shown.text(3, 15, 51), std::string(51, ' ')) << "no status window behind the box";
  EXPECT_TRUE(terminal->screen().isBlank());
}

TEST(TerminalScreen, ShutDownIsSafeInEveryStateAndStopsTheTerminalOnce) {
  enum class State { kNeverCreated, kCreated, kAfterMessageBox, kShown };
  for (State state :
       {State::kNeverCreated, State::kCreated, State::kAfterMessageBox, State::kShown}) {
    auto [terminal, screen] = makeScreen();
    if (state != State::kNeverCreated) screen->createStatusWindow();
    if (state == State::kAfterMessageBox) {
      terminal->type({InputKind::kEnter});
      screen->showMessageBox("No Activity File Found.", "(no ACTIVITY.001 in /srv/bbs)");
    }
    if (state == State::kShown) screen->showStatusWindow();
    screen->shutDownWindows();
    screen->shutDownWindows();
    EXPECT_EQ(terminal->stopCount(), 1) << static_cast<int>(state);
    // After the end nothing is drawn any more (the fake fails a test if so).
    screen->setStatusLine(StatusLine::kProgress, "late");
    screen.reset();
  }
}

}  // namespace
}  // namespace voxmere
