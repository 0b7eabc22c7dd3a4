#include "ui/message_box.h"

#include <gtest/gtest.h>

#include <csignal>

#include "runtime/scripted_interrupts.h"
#include "ui/fake_terminal.h"

namespace voxmere {
namespace {

constexpr char kUsage[] = "Please use following syntax: VOXMERE HARBOR LIGHT DEPOT";
constexpr char kNoLog[] = "No Activity File Found.";

const ScriptedInterrupts never;

std::string repeated(std::string_view piece, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += piece;
  return text;
}

struct BoxPlace {
  const char* message;
  int left;
  int right;
};

class MessageBoxPlaceTest : public testing::TestWithParam<BoxPlace> {};

TEST_P(MessageBoxPlaceTest, StandsWhereItsLayoutSaysWithOkInColumns35To44) {
  const BoxPlace& place = GetParam();
  FakeTerminal terminal;
  terminal.type({InputKind::kEnter});
  runMessageBox(terminal, place.message, never);

  ASSERT_FALSE(terminal.screensAtRead().empty());
  const FakeScreen& shown = terminal.screensAtRead().front();
  const int width = place.right - place.left + 1;
  auto cells = [&](int row, int column, int count) { return shown.text(row, column, count); };
  EXPECT_EQ(cells(7, 0, 80), std::string(80, ' '));
  EXPECT_EQ(cells(8, place.left, width), "┌" + repeated("─", width - 2) + "┐");
  EXPECT_EQ(cells(9, place.left + 1, width - 2), std::string(static_cast<size_t>(width - 2), ' '));
  EXPECT_EQ(cells(10, place.left + 2, width - 4), place.message);
  EXPECT_EQ(cells(12, 35, 10), "┌────────┐");
  EXPECT_EQ(cells(13, 35, 10), "│   OK   │");
  EXPECT_EQ(cells(14, 35, 10), "└────────┘");
  EXPECT_EQ(cells(15, place.left, width), "└" + repeated("─", width - 2) + "┘");
  EXPECT_EQ(cells(16, 0, 80), std::string(80, ' '));
  EXPECT_EQ(cells(11, place.left - 1, 1), " ");
  EXPECT_EQ(cells(11, place.right + 1, 1), " ");
}

INSTANTIATE_TEST_SUITE_P(BothMessages, MessageBoxPlaceTest,
                         testing::Values(BoxPlace{kUsage, 11, 69}, BoxPlace{kNoLog, 27, 53}),
                         [](const testing::TestParamInfo<BoxPlace>& info) {
                           return info.index == 0 ? "Usage" : "NoActivityFile";
                         });

TEST(MessageBox, InteriorIsBlackOnLightGrey) {
  FakeTerminal terminal;
  terminal.type({InputKind::kEnter});
  std::optional<Colours> interior, message;
  // Look while the box is up: the first read sees it.
  runMessageBox(terminal, kNoLog, ScriptedInterrupts([&] {
                  if (!interior) {
                    interior = terminal.coloursAt(9, 28);
                    message = terminal.coloursAt(10, 29);
                  }
                  return 0;
                }));
  const Colours grey{PcColour::kBlack, PcColour::kLightGrey};
  EXPECT_EQ(interior, grey);
  EXPECT_EQ(message, grey);
}

struct Dismissal {
  const char* name;
  std::vector<Input> inputs;
  int readsUntilGone;  // reads of input before the box is gone
};

void PrintTo(const Dismissal& d, std::ostream* out) { *out << d.name; }

class MessageBoxDismissalTest : public testing::TestWithParam<Dismissal> {};

TEST_P(MessageBoxDismissalTest, EndsOnlyOnItsDismissal) {
  const Dismissal& d = GetParam();
  FakeTerminal terminal;
  for (const Input& input : d.inputs) terminal.type(input);
  runMessageBox(terminal, kNoLog, never);
  EXPECT_EQ(static_cast<int>(terminal.screensAtRead().size()), d.readsUntilGone);
  EXPECT_TRUE(terminal.screen().isBlank()) << "the box must be gone";
  EXPECT_FALSE(terminal.unflushedChanges());
  EXPECT_FALSE(terminal.mouseReporting());
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, MessageBoxDismissalTest,
    testing::Values(Dismissal{"Enter", {{InputKind::kEnter}}, 1},
                    Dismissal{"Escape", {{InputKind::kEscape}}, 1},
                    Dismissal{"EndOfInput", {{InputKind::kClosed}}, 1},
                    Dismissal{"ClickOnButtonTopLeft", {{InputKind::kMouseClick, 12, 35}}, 1},
                    Dismissal{"ClickOnButtonBottomRight", {{InputKind::kMouseClick, 14, 44}}, 1},
                    Dismissal{"ClickBesideButtonDoesNot",
                              {{InputKind::kMouseClick, 13, 45},
                               {InputKind::kMouseClick, 11, 40},
                               {InputKind::kEnter}},
                              3},
                    Dismissal{"OtherKeysAndTimeoutsDoNot",
                              {{InputKind::kOtherKey}, {InputKind::kNothing}, {InputKind::kEscape}},
                              3}),
    [](const testing::TestParamInfo<Dismissal>& info) { return std::string(info.param.name); });

// Enter typed before the box could be seen is dropped: the box stays up
// until Enter typed while it shows dismisses it.
TEST(MessageBox, KeyTypedBeforeTheBoxAppearedDoesNotDismissIt) {
  FakeTerminal terminal;
  terminal.typeAhead({InputKind::kEnter});
  terminal.type({InputKind::kOtherKey});
  terminal.type({InputKind::kEnter});
  runMessageBox(terminal, kNoLog, never);
  ASSERT_EQ(terminal.screensAtRead().size(), 2u) << "the other key, then the later Enter";
  for (const FakeScreen& shown : terminal.screensAtRead()) {
    EXPECT_EQ(shown.text(10, 29, 23), kNoLog) << "the box is up at every read";
  }
  EXPECT_TRUE(terminal.screen().isBlank());
}

TEST(MessageBox, MouseIsReportedOnlyWhileTheBoxWaits) {
  FakeTerminal terminal;
  bool mouseWhileWaiting = false;
  terminal.type({InputKind::kEnter});
  runMessageBox(terminal, kNoLog, ScriptedInterrupts([&] {
                  mouseWhileWaiting = terminal.mouseReporting();
                  return 0;
                }));
  EXPECT_TRUE(mouseWhileWaiting);
  EXPECT_FALSE(terminal.mouseReporting());
}

TEST(MessageBox, PendingInterruptEndsTheWaitAndRemovesTheBox) {
  FakeTerminal terminal;
  int asked = 0;
  runMessageBox(terminal, kNoLog, ScriptedInterrupts([&] { return ++asked > 3 ? SIGINT : 0; }));
  EXPECT_EQ(terminal.screensAtRead().size(), 3u);
  EXPECT_TRUE(terminal.screen().isBlank());
}

TEST(MessageBox, ResizeRedrawsTheBoxCentredOnTheNewRows) {
  FakeTerminal terminal;
  int asked = 0;
  runMessageBox(terminal, kNoLog, ScriptedInterrupts([&] {
                  if (++asked == 2) terminal.resize(41, 80);
                  if (asked == 3) terminal.type({InputKind::kEnter});
                  return 0;
                }));
  // On 41 rows the box stands at rows 16-23, "OK" at rows 20-22.
  const FakeScreen& afterResize = terminal.screensAtRead().back();
  EXPECT_EQ(afterResize.text(20, 35, 10), "┌────────┐");
  EXPECT_EQ(afterResize.text(18, 29, 23), kNoLog);
  EXPECT_EQ(afterResize.rowText(12), std::string(80, ' '));
}

TEST(MessageBox, SmallTerminalClipsTheBox) {
  FakeTerminal terminal(6, 60);
  terminal.type({InputKind::kEnter});
  runMessageBox(terminal, kUsage, never);
  // The box starts on row -1, at column 11 as on a wide screen; the message
  // on row 1 is cut at the right edge and the button's lower rows are gone.
  const FakeScreen& shown = terminal.screensAtRead().front();
  EXPECT_EQ(shown.text(0, 11, 3), "│  ");
  EXPECT_EQ(shown.text(1, 13, 47), "Please use following syntax: VOXMERE HARBOR LIG");
  EXPECT_EQ(shown.text(3, 35, 10), "┌────────┐");
  EXPECT_EQ(shown.text(5, 35, 10), "└────────┘");
  EXPECT_TRUE(terminal.screen().isBlank());
}

}  // namespace
}  // namespace voxmere
