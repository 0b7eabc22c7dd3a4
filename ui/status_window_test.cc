#include "ui/status_window.h"

#include <gtest/gtest.h>

#include "ui/fake_terminal.h"
#include "ui/layout.h"
#include "ui/paint.h"

namespace voxmere {
namespace {

constexpr Colours kGreyInterior{PcColour::kBlack, PcColour::kLightGrey};

std::string blanks(int count) { return std::string(static_cast<size_t>(count), ' '); }

std::string repeated(std::string_view piece, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += piece;
  return text;
}

TEST(StatusWindow, DrawsNothingUntilShown) {
  FakeTerminal terminal;
  StatusWindow window(terminal);
  window.setLine(StatusLine::kAction, "early");
  EXPECT_EQ(terminal.flushCount(), 0);
  EXPECT_FALSE(terminal.unflushedChanges());
  EXPECT_TRUE(terminal.screen().isBlank());
}

TEST(StatusWindow, ShowsDoubleFrameCentredTitleAndGreyInterior) {
  FakeTerminal terminal;
  StatusWindow window(terminal);
  window.setLine(StatusLine::kTitle, "set before showing");
  window.show();
  EXPECT_FALSE(terminal.unflushedChanges()) << "the drawing must be sent";

  EXPECT_EQ(terminal.text(3, 15, 51),
            "╔" + repeated("═", 13) + "Wildcat 3.++   Voxmere" + repeated("═", 14) + "╗");
  EXPECT_EQ(terminal.text(3, 29, 22), "Wildcat 3.++   Voxmere");
  for (int row = 4; row <= 18; ++row) {
    EXPECT_EQ(terminal.text(row, 15, 1), "║") << row;
    EXPECT_EQ(terminal.text(row, 65, 1), "║") << row;
  }
  EXPECT_EQ(terminal.text(19, 15, 51), "╚" + repeated("═", 49) + "╝");
  for (int row = 4; row <= 18; ++row) {
    for (int column = 16; column <= 64; ++column) {
      ASSERT_EQ(terminal.coloursAt(row, column), kGreyInterior) << row << "," << column;
    }
  }
  EXPECT_EQ(terminal.text(9, 20, 39), "set before showing" + blanks(21));
  // Nothing outside the window.
  EXPECT_EQ(terminal.screen().rowText(2), blanks(80));
  EXPECT_EQ(terminal.screen().rowText(20), blanks(80));
  EXPECT_EQ(terminal.coloursAt(10, 14), std::nullopt);
  EXPECT_EQ(terminal.coloursAt(10, 66), std::nullopt);
}

TEST(StatusWindow, SettingALineRedrawsOnlyItsThirtyNineCellsAndSendsThem) {
  const struct {
    StatusLine line;
    int row;
  } kLines[] = {{StatusLine::kAction, 7},
                {StatusLine::kTitle, 9},
                {StatusLine::kCompletion, 11},
                {StatusLine::kProgress, 13}};
  for (const auto& expected : kLines) {
    FakeTerminal terminal;
    StatusWindow window(terminal);
    window.show();
    const int flushes = terminal.flushCount();
    window.setLine(expected.line, "Working line  7");

    EXPECT_EQ(terminal.flushCount(), flushes + 1);
    std::set<std::pair<int, int>> lineCells;
    for (int column = 20; column <= 58; ++column) lineCells.insert({expected.row, column});
    EXPECT_EQ(terminal.cellsInLastFlush(), lineCells) << "row " << expected.row;
    EXPECT_EQ(terminal.text(expected.row, 16, 49), blanks(4) + "Working line  7" + blanks(30));
  }
}

TEST(StatusWindow, ShorterTextLeavesNothingOfTheLongerOne) {
  FakeTerminal terminal;
  StatusWindow window(terminal);
  window.show();
  window.setLine(StatusLine::kProgress, "Working line  18");
  window.setLine(StatusLine::kProgress, "");
  EXPECT_EQ(terminal.text(13, 20, 39), blanks(39));
  for (int column = 20; column <= 58; ++column) {
    EXPECT_EQ(terminal.coloursAt(13, column), kGreyInterior);
  }
}

TEST(StatusWindow, ShowsOnlyTheFirstDisplayLineWithinThirtyNineCells) {
  FakeTerminal terminal;
  StatusWindow window(terminal);
  window.show();
  window.setLine(StatusLine::kTitle, "Todays callers to HARBOR LIGHT DEPOT --- 01-02-2024\rmore");
  EXPECT_EQ(terminal.text(9, 16, 50),
            blanks(4) + "Todays callers to HARBOR LIGHT DEPOT" + blanks(9) + "║");
  EXPECT_EQ(terminal.text(10, 16, 49), blanks(49)) << "the rest of the text is shown nowhere";
}

TEST(StatusWindow, MarkedCharacterIsHighlightedOnTheLineBackground) {
  FakeTerminal terminal;
  StatusWindow window(terminal);
  window.show();
  window.setLine(StatusLine::kTitle, "A&B&&C");
  EXPECT_EQ(terminal.text(9, 20, 4), "AB&C");
  EXPECT_EQ(terminal.coloursAt(9, 20), kGreyInterior);
  EXPECT_EQ(terminal.coloursAt(9, 21), (Colours{kHighlightColour, PcColour::kLightGrey}));
  EXPECT_EQ(terminal.coloursAt(9, 22), kGreyInterior);
}

TEST(StatusWindow, BytesShowAsTheirCodePage437Characters) {
  FakeTerminal terminal;
  StatusWindow window(terminal);
  window.show();
  window.setLine(StatusLine::kTitle, "M\x81NCHEN \xCD\xB2\tX\x01");
  EXPECT_EQ(terminal.text(9, 20, 13), "MüNCHEN ═▓ X☺");
}

TEST(StatusWindow, SmallTerminalClipsTheWindow) {
  FakeTerminal terminal(10, 40);
  StatusWindow window(terminal);
  window.show();
  window.setLine(StatusLine::kAction, "Creating Bulletin.......WHO.RIP");
  window.setLine(StatusLine::kProgress, "Working line  3");  // row 13: off the screen
  EXPECT_EQ(terminal.text(3, 15, 25), "╔" + repeated("═", 13) + "Wildcat 3.+");
  EXPECT_EQ(terminal.text(7, 16, 24), blanks(4) + "Creating Bulletin...");
  EXPECT_FALSE(terminal.unflushedChanges());
}

TEST(StatusWindow, ResizedTerminalGetsTheWholeWindowAgain) {
  FakeTerminal terminal;
  StatusWindow window(terminal);
  window.setLine(StatusLine::kAction, "Creating Bulletin.......WHO.RIP");
  window.show();
  terminal.resize(30, 100);
  window.setLine(StatusLine::kProgress, "Working line  1");
  EXPECT_EQ(terminal.text(3, 29, 22), "Wildcat 3.++   Voxmere");
  EXPECT_EQ(terminal.text(7, 20, 31), "Creating Bulletin.......WHO.RIP");
  EXPECT_EQ(terminal.text(13, 20, 15), "Working line  1");
  EXPECT_FALSE(terminal.unflushedChanges());
}

}  // namespace
}  // namespace voxmere
