#include "preview/commands/text_window.h"

#include <gtest/gtest.h>

#include "preview/fonts/test_support.h"
#include "preview/raster/test_support.h"

namespace voxmere::preview {
namespace {

constexpr uint8_t kPaper = 12;

// A scene on paper of colour 12 with its text window; the window's cells
// are 8x8 and fill the screen unless a command says otherwise.
struct Window {
  Scene scene;
  TextWindow window{scene, testFonts().bitmap};
  CommandTable table;
  Window() {
    scene.canvas.fill(kScreen, kScreen, kPaper);
    window.enlist(table);
  }
  void command(std::string_view name, std::string_view arguments = "") {
    RipCommand command{name, arguments};
    ArgumentReader reader(arguments);
    (*table.find(name))(command, reader);
  }
};

// The pixels of font 0's glyph for `character` in the 8x8 cell at (column, row).
Points glyphIn(char32_t character, int column, int row) {
  Points points;
  auto rows = consoleFontRows(character);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      if ((rows[y] >> (7 - x)) & 1) points.insert({column * 8 + x, row * 8 + y});
    }
  }
  return points;
}

Points cells(int column0, int row0, int column1, int row1) {
  return rectangle({column0 * 8, row0 * 8, column1 * 8 + 7, row1 * 8 + 7});
}

TEST(TextWindow, AnsiColoursForTheTextAndItsCells) {
  Window w;
  // Bold yellow on blue, then the defaults again: light grey on black.
  w.window.text("\x1B[1;33;44mA\x1B[0mB\x1B[7mC");
  EXPECT_EQ(pixelsOf(w.scene.canvas, 14), glyphIn(U'A', 0, 0));
  Points blue = cells(0, 0, 0, 0);
  for (const auto& point : glyphIn(U'A', 0, 0)) blue.erase(point);
  EXPECT_EQ(pixelsOf(w.scene.canvas, 1), blue);
  // B light grey on black; C reversed: black on light grey.
  Points grey = glyphIn(U'B', 1, 0);
  Points reversed = cells(2, 0, 2, 0);
  for (const auto& point : glyphIn(U'C', 2, 0)) reversed.erase(point);
  grey.merge(reversed);
  EXPECT_EQ(pixelsOf(w.scene.canvas, 7), grey);
  EXPECT_EQ(w.scene.tally.summary(), "");
}

TEST(TextWindow, AnsiCursorMovesStayInTheWindow) {
  Window w;
  w.command("w", "0202090910");  // columns and rows 2-9
  w.window.text("\x1B[3;5HX");   // row 3, column 5 of the window
  EXPECT_EQ(pixelsOf(w.scene.canvas, 7), glyphIn(U'X', 2 + 4, 2 + 2));
  EXPECT_EQ(w.window.state().column, 5);
  // Each step starts where the one before left the cursor.
  const struct {
    const char* sequence;
    int column, row;
  } kSteps[] = {
      {"\x1B[99;99H", 7, 7},
      {"\x1B[3D\x1B[2A", 4, 5},
      {"\x1B[s\x1B[H\x1B[2C\x1B[B", 2, 1},
      {"\x1B[u", 4, 5},
  };
  for (const auto& step : kSteps) {
    w.window.text(step.sequence);
    EXPECT_EQ(w.window.state().column, step.column) << step.sequence + 1;
    EXPECT_EQ(w.window.state().row, step.row) << step.sequence + 1;
  }
}

TEST(TextWindow, ErasingInTheWindow) {
  Window w;
  w.command("w", "0202090910");
  // ESC[2J: the window in the ANSI background, the cursor home.
  w.window.text("\x1B[42m\x1B[2J");
  EXPECT_EQ(pixelsOf(w.scene.canvas, 2), cells(2, 2, 9, 9));
  EXPECT_EQ(w.window.state().column, 0);
  // ESC[K from the cursor to the line's end, in the ANSI background.
  w.window.text("\x1B[3;4H\x1B[45m\x1B[K");
  EXPECT_EQ(pixelsOf(w.scene.canvas, 5), cells(2 + 3, 2 + 2, 9, 2 + 2));
  // RIPscrip's > in the graphics background, colour 0, after a home (H)
  // and a move (g).
  w.command("H");
  EXPECT_EQ(w.window.state().column, 0);
  EXPECT_EQ(w.window.state().row, 0);
  w.command("g", "0601");
  w.command(">");
  EXPECT_EQ(pixelsOf(w.scene.canvas, 0), cells(2 + 6, 2 + 1, 9, 2 + 1));
  // e: the whole window in colour 0.
  w.command("e");
  EXPECT_EQ(pixelsOf(w.scene.canvas, 0), cells(2, 2, 9, 9));
}

TEST(TextWindow, ASequenceCutBetweenTwoPiecesOfText) {
  Window w;
  w.window.text("\x1B[3");
  w.window.text("2mA");
  EXPECT_EQ(pixelsOf(w.scene.canvas, 2), glyphIn(U'A', 0, 0));
}

TEST(TextWindow, RipscripsOwnSequencesTurnCommandsIntoTextAndBack) {
  Window w;
  w.window.text("\x1B[1!");
  EXPECT_FALSE(w.scene.ripscripOn);
  w.window.text("\x1B[!\x1B[0!");  // version queries: only a host sees them
  EXPECT_FALSE(w.scene.ripscripOn);
  w.window.text("\x1B[2!");
  EXPECT_TRUE(w.scene.ripscripOn);
  EXPECT_EQ(pixelsOf(w.scene.canvas, kPaper).size(), size_t{kScreenWidth * kScreenHeight});
}

TEST(TextWindow, AHiddenWindowShowsNothing) {
  Window w;
  w.command("w", "0000000000");
  w.window.text("\x1B[31mAB\x1B[2J\x1B[K");
  w.command(">");
  w.command("e");
  EXPECT_EQ(pixelsOf(w.scene.canvas, kPaper).size(), size_t{kScreenWidth * kScreenHeight});
}

}  // namespace
}  // namespace voxmere::preview
