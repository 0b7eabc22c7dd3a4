#include "preview/interpreter/interpreter.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <set>

#include "preview/fonts/test_support.h"
#include "preview/interpreter/drawing.h"
#include "preview/raster/test_support.h"

namespace voxmere::preview {
namespace {

// `stopAfter`: the page after which it says stop; `wantedUpTo`: the last
// page it wants (0: every one).
class KeptPages : public PageSink {
 public:
  explicit KeptPages(int stopAfter = 0, int wantedUpTo = 0)
      : stopAfter_(stopAfter), wantedUpTo_(wantedUpTo) {}
  bool pageEnds(const Canvas& screen, int number) override {
    EXPECT_EQ(number, static_cast<int>(pages.size()) + 1);
    pages.push_back(screen);
    return stopAfter_ == 0 || number < stopAfter_;
  }
  bool wantsPagesFrom(int number) const override {
    return wantedUpTo_ == 0 || number <= wantedUpTo_;
  }
  std::vector<Canvas> pages;

 private:
  int stopAfter_;
  int wantedUpTo_;
};

struct Drawn {
  std::vector<Canvas> pages;
  std::string skipped;
  const Canvas& last() const { return pages.back(); }
};

Drawn draw(const std::string& bytes) {
  KeptPages sink;
  Interpreter interpreter(testFonts(), sink);
  drawBytes(bytes, interpreter);
  EXPECT_EQ(interpreter.pages(), static_cast<int>(sink.pages.size()));
  return {sink.pages, interpreter.skipped()};
}

// The same picture drawn straight on a canvas, for comparison.
Canvas textAt(int x, int y, const std::string& text, uint8_t colour, const Rect& clip = kScreen) {
  Canvas canvas;
  TextPainter painter(testFonts());
  painter.draw(canvas, clip, x, y, text, {0, false, 1}, colour, WriteMode::kCopy);
  return canvas;
}

TEST(Interpreter, PagesEndWhereTheBoardPauses) {
  const struct {
    const char* name;
    std::string bytes;
    int pages;
  } kCases[] = {
      {"nothing at all", "", 1},
      {"no pause", "!|c01\r\n", 1},
      {"a pause, then more", "a\r\n@PAUSE@\r\nb\r\n", 2},
      {"a pause at the end", "a\r\n@PAUSE@\r\n", 1},
      {"a pause without CR LF at the end", "a\r\n@PAUSE@", 1},
      {"two pauses, then more", "@PAUSE@\r\n@PAUSE@\r\nc\r\n", 3},
      {"a pause inside text", "a@PAUSE@b\r\n", 2},
      {"two pauses on one line", "@PAUSE@@PAUSE@\r\n", 2},
      {"a command line's text is no pause", "!|@0000@PAUSE@\r\n", 1},
      {"a continued command line's text is no pause", "!|@0000\\\r\n@PAUSE@\r\n", 1},
      {"lower case is no pause", "@pause@\r\nx\r\n", 1},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(draw(c.bytes).pages.size(), static_cast<size_t>(c.pages)) << c.name;
  }
}

TEST(Interpreter, CommandsStartAnywhereInALine) {
  Drawn bang = draw("!|S010C|B00000909\r\n");
  for (const char* start : {"\x01", "\x02"}) {
    Drawn drawn = draw(std::string(start) + "|S010C|B00000909\r\n");
    EXPECT_TRUE(screenColours(drawn.last()) == screenColours(bang.last())) << int(start[0]);
    EXPECT_EQ(drawn.skipped, "");
  }
  // Mid-line: the text before shows in the text window, the rest is commands.
  Drawn mid = draw("Hi\x01|S010C|B10101919\r\n");
  Canvas expected = textAt(0, 0, "Hi", 7);
  expected.fill(kScreen, {36, 36, 45, 45}, 12);
  EXPECT_TRUE(screenColours(mid.last()) == screenColours(expected));
  // So do "!|" as the terminal reads a line.
  EXPECT_TRUE(screenColours(draw("Hi!|S010C|B10101919\r\n").last()) == screenColours(expected));
}

TEST(Interpreter, PastTheEndOfFileByteCommandsAreDrawnButNoText) {
  Drawn drawn = draw("!|S010C|B00000909\r\n\x1A@PAUSE@\r\n!|B0A0A1010\r\nSAUCE00 x\r\n");
  ASSERT_EQ(drawn.pages.size(), 1u);
  Points bars = rectangle({0, 0, 9, 9});
  bars.merge(rectangle({10, 10, 36, 36}));
  EXPECT_EQ(pixelsOf(drawn.last(), 12), bars);
  EXPECT_TRUE(pixelsOf(drawn.last(), 7).empty());  // no arrow glyph, no text
}

TEST(Interpreter, OnlyACrEndsACommandLine) {
  // In lines that end in LF alone the commands run on to the next CR, the
  // next line's "!" an argument's last byte; the last command, never
  // ended, is not drawn.
  Drawn drawn = draw("!|S010C|B00000909\n!|c0E|L00140F14\n!|S0109|B0A0A1010\n");
  EXPECT_EQ(pixelsOf(drawn.last(), 12), rectangle({0, 0, 9, 9}));
  EXPECT_EQ(pixelsOf(drawn.last(), 14), rectangle({0, 40, 15, 40}));
  EXPECT_TRUE(pixelsOf(drawn.last(), 9).empty());
  EXPECT_EQ(drawn.skipped,
            "LF without CR in command lines: terminals end a command line at CR alone, and draw "
            "the lines up to it as one");
  // Ended by a CR, or by a bar, the last command is drawn; CR LF lines say nothing.
  Drawn ended = draw("!|S010C|B00000909\r\n!|S0109|B0A0A1010|\n");
  EXPECT_EQ(pixelsOf(ended.last(), 9), rectangle({10, 10, 36, 36}));
  EXPECT_EQ(ended.skipped,
            "LF without CR in command lines: terminals end a command line at CR alone, and draw "
            "the lines up to it as one");
  Drawn crLf = draw("!|S010C|B00000909\r\n!|S0109|B0A0A1010\r\n");
  EXPECT_EQ(pixelsOf(crLf.last(), 9), rectangle({10, 10, 36, 36}));
  EXPECT_EQ(crLf.skipped, "");
  EXPECT_TRUE(pixelsOf(draw("!|S0109|B0A0A1010").last(), 9).empty());
}

TEST(Interpreter, EachPageIsTheScreenAtItsPause) {
  Drawn drawn = draw(
      "!|S010C|B00000909\r\n"
      "@PAUSE@\r\n"
      "!|S0109|B0A0A1010\r\n");
  ASSERT_EQ(drawn.pages.size(), 2u);
  EXPECT_EQ(pixelsOf(drawn.pages[0], 12), rectangle({0, 0, 9, 9}));
  EXPECT_TRUE(pixelsOf(drawn.pages[0], 9).empty());
  EXPECT_EQ(pixelsOf(drawn.pages[1], 12), rectangle({0, 0, 9, 9}));
  EXPECT_EQ(pixelsOf(drawn.pages[1], 9), rectangle({10, 10, 36, 36}));
}

TEST(Interpreter, ThePageSinkCanStopTheDrawing) {
  KeptPages sink(1);
  Interpreter interpreter(testFonts(), sink);
  drawBytes("!|S010C|B00000909\r\n@PAUSE@\r\n!|S0109|B0A0A1010\r\n@PAUSE@\r\nx\r\n", interpreter);
  EXPECT_EQ(sink.pages.size(), 1u);
  EXPECT_FALSE(interpreter.line({"!|*", LineEnd::kCr}));
  EXPECT_FALSE(interpreter.finish());
  EXPECT_TRUE(pixelsOf(interpreter.screen(), 9).empty());
}

// Once the last page wanted has ended, nothing more is drawn; the drawing
// tells whether a page was left out.
TEST(Interpreter, NothingIsDrawnPastTheLastPageWanted) {
  const struct {
    const char* name;
    std::string bytes;
    bool leftOut;
  } kCases[] = {
      {"a third page", "!|S010C|B00000909\r\n@PAUSE@\r\n@PAUSE@\r\n!|S0109|B0A0A1010\r\n", true},
      {"an empty line after the second", "@PAUSE@\r\n@PAUSE@\r\n\r\n", true},
      {"text after the second pause", "@PAUSE@\r\n@PAUSE@x\r\n", true},
      {"two pages and no more", "@PAUSE@\r\n!|S010C|B00000909\r\n@PAUSE@\r\n", false},
      {"two pages, the last at the end", "@PAUSE@\r\n!|S010C|B00000909\r\n", false},
  };
  for (const auto& c : kCases) {
    KeptPages sink(0, 2);
    Interpreter interpreter(testFonts(), sink);
    drawBytes(c.bytes, interpreter);
    EXPECT_EQ(sink.pages.size(), 2u) << c.name;
    EXPECT_EQ(interpreter.pages(), 2) << c.name;
    EXPECT_EQ(interpreter.pagesLeftOut(), c.leftOut) << c.name;
    EXPECT_TRUE(pixelsOf(interpreter.screen(), 9).empty()) << c.name;
    EXPECT_TRUE(pixelsOf(interpreter.screen(), 7).empty()) << c.name;
  }
}

// A page whose drawing passes its budget is handed over as far as it was
// drawn, and the drawing ends there; each page has a budget of its own.
TEST(Interpreter, APageStopsAtItsWorkBudget) {
  const std::string fullBar = "|B0000HZ9Q";  // 224,000 pixels
  const struct {
    const char* name;
    uint64_t budget;
    std::string bytes;
    size_t pages;
    std::optional<WorkCut> cut;
    uint8_t lastColour;  // of the last page's top-left pixel
  } kCases[] = {
      {"the third bar of page 2", 500'000,
       "!|S010C|B00000909\r\n@PAUSE@\r\n!|S010C" + fullBar + "|S0109" + fullBar + "|S010E" +
           fullBar + "|S010A" + fullBar + "\r\n!|B00000909\r\n",
       2, WorkCut{2, "|B"}, 9},
      {"each page within its own", 300'000,
       "!|S010C" + fullBar + "\r\n@PAUSE@\r\n!|S0109" + fullBar + "\r\n", 2, std::nullopt, 9},
      {"no bound", 0, "!|S010C" + fullBar + fullBar + fullBar + "\r\n", 1, std::nullopt, 12},
      {"a clear screen", 1000, "!|S010C|B00000909\r\n@CLS@x\r\n", 1, WorkCut{1, "@CLS@"}, 12},
      // The first character's cell, drawn over the bar, is within the budget.
      {"text", 100, "!|S010C|B00000101\r\nsome text\r\n", 1, WorkCut{1, "the text window"}, 0},
      // Past a 0x1A only what the command reader hands back shows, and it
      // counts all the same.
      {"bytes handed back", 100, "!|S010C|B00000101\r\n\x1A\x01x\x01y\x01z\r\n", 1,
       WorkCut{1, "the text window"}, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    KeptPages sink;
    Interpreter interpreter(testFonts(), sink);
    interpreter.limitWorkPerPage(c.budget);
    drawBytes(c.bytes, interpreter);
    ASSERT_EQ(sink.pages.size(), c.pages);
    EXPECT_EQ(interpreter.pages(), static_cast<int>(c.pages));
    EXPECT_EQ(interpreter.workCut().has_value(), c.cut.has_value());
    if (c.cut && interpreter.workCut()) {
      EXPECT_EQ(interpreter.workCut()->page, c.cut->page);
      EXPECT_EQ(interpreter.workCut()->command, c.cut->command);
    }
    EXPECT_EQ(sink.pages.back().pixel(0, 0), c.lastColour);
    EXPECT_TRUE(pixelsOf(sink.pages.back(), 14).empty()) << "nothing past the budget";
    EXPECT_FALSE(c.cut && interpreter.line({"!|*", LineEnd::kCr}));
  }
}

// The bar is there before the clear (the same text without it keeps it),
// and gone after it; the window of 80 by 43 cells leaves the screen's last
// 6 rows, and a smaller window more, as they were.
TEST(Interpreter, FormFeedAndClsClearTheTextWindow) {
  const std::string bar = "!|S010C|B2S2S3131\r\n";  // (100,100)-(109,109)
  const struct {
    const char* clear;
    const char* kept;  // the same length of text without the clear
  } kCases[] = {{"\f", "x"}, {"@CLS@", "@CLX@"}, {"text\fmore", "textxmore"}};
  for (const auto& c : kCases) {
    EXPECT_EQ(pixelsOf(draw(bar + c.kept + "\r\n").last(), 12), rectangle({100, 100, 109, 109}))
        << c.kept;
    EXPECT_TRUE(pixelsOf(draw(bar + c.clear + "\r\n").last(), 12).empty()) << c.clear;
    Drawn whole = draw(std::string("!|S010C|B0000HR9P\r\n") + c.clear + "\r\n");
    EXPECT_EQ(pixelsOf(whole.last(), 12), rectangle({0, 344, 639, 349})) << c.clear;
  }
  Drawn window = draw("!|S010C|B0000HR9P|w0000090400\r\n\f\r\n");
  Points outside = rectangle(kScreen);
  for (const auto& pixel : rectangle({0, 0, 79, 39})) outside.erase(pixel);
  EXPECT_EQ(pixelsOf(window.last(), 12), outside);
}

TEST(Interpreter, PastTheEndOfFileByteWhatTheCommandReaderHandsBackShows) {
  // Of the text after 0x1A, a Ctrl-A or Ctrl-B that starts no command shows
  // with the byte after it (NULs passed over), in white on black at the
  // cursor; one without a byte after it waits for it and shows nothing.
  using namespace std::string_literals;
  Drawn drawn = draw("!|S010C|B0A0A1010\r\n\x1ASAUCE00 \x01\x00\x03x y\x02\x10 z\x01"s);
  Canvas expected = textAt(0, 0, "\x01\x03\x02\x10", 15);
  expected.fill(kScreen, {10, 10, 36, 36}, 12);
  EXPECT_TRUE(screenColours(drawn.last()) == screenColours(expected));
  // A SAUCE record, the file's description, ends the text without a 0x1A too.
  Drawn sauce = draw("!|S010C|B0A0A1010\r\nSAUCE00 title\x01\x00\x03\x02\x10 z\x01"s);
  EXPECT_TRUE(screenColours(sauce.last()) == screenColours(expected));
}

TEST(Interpreter, BarsInTheFillStyle) {
  const struct {
    const char* name;
    std::string commands;
    Points colour12;
  } kCases[] = {
      {"default fill: solid white", "!|B01020304", {}},
      {"solid light red", "!|S010C|B01020304", rectangle({1, 2, 3, 4})},
      {"corners in any order", "!|S010C|B03040102", rectangle({1, 2, 3, 4})},
      {"background fill", "!|S000C|B01020304", {}},
      {"close dots",
       "!|S0B0C|B00000707",
       {{0, 0}, {4, 0}, {2, 2}, {6, 2}, {0, 4}, {4, 4}, {2, 6}, {6, 6}}},
      {"off the screen's edge", "!|S010C|BHN9KZZZZ", rectangle({635, 344, 639, 349})},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(pixelsOf(draw(c.commands + "\r\n").last(), 12), c.colour12) << c.name;
  }
  EXPECT_EQ(pixelsOf(draw("!|B01020304\r\n").last(), 15), rectangle({1, 2, 3, 4}));
}

TEST(Interpreter, TheViewportMovesAndClipsDrawing) {
  // Viewport (10,10)-(50,50); a bar from its (0,0) to (72,72) and a line
  // across it.
  Drawn drawn = draw("!|v0A0A1E1E|S010C|B00002020|c0E|L0000ZZ00\r\n");
  EXPECT_EQ(pixelsOf(drawn.last(), 12).size(), rectangle({10, 10, 50, 50}).size() - 41);
  EXPECT_EQ(pixelsOf(drawn.last(), 14), rectangle({10, 10, 50, 10}));

  Drawn off = draw("!|v00000000|S010C|B00002020|c0E|@0000x|L00001010|R00001010\r\n");
  EXPECT_EQ(pixelsOf(off.last(), 0).size(), size_t{kScreenWidth * kScreenHeight});
  EXPECT_EQ(off.skipped, "");

  Drawn erased = draw("!|S010C|B0000HRJZ|v0A0A1E1E|E\r\n");
  EXPECT_EQ(pixelsOf(erased.last(), 0), rectangle({10, 10, 50, 50}));

  Drawn reset = draw("!|v0A0A1E1E|a0C1R|S010C|B0000HRJZ|*|B00000101\r\n");
  EXPECT_EQ(pixelsOf(reset.last(), 12), rectangle({0, 0, 1, 1}));
  EXPECT_EQ(reset.last().palette(), defaultPalette());
}

TEST(Interpreter, PaletteEntriesChangeTheColoursNotThePixels) {
  Drawn drawn = draw("!|S010C|B00000101|a0C09\r\n");
  EXPECT_EQ(pixelsOf(drawn.last(), 12), rectangle({0, 0, 1, 1}));
  EXPECT_EQ(drawn.last().palette()[12], 9);
}

TEST(Interpreter, LinesAndRectanglesInTheLineStyle) {
  Drawn solid = draw("!|c0C|L0A0A0F0A\r\n");
  EXPECT_EQ(pixelsOf(solid.last(), 12), rectangle({10, 10, 15, 10}));

  Drawn thick = draw("!|c0C|=00000003|L0R1LGT1L\r\n");
  EXPECT_EQ(pixelsOf(thick.last(), 12), rectangle({27, 56, 605, 58}));

  Drawn dotted = draw("!|c0C|=01000001|L0A0A0J0A\r\n");  // ..##..##
  EXPECT_EQ(pixelsOf(dotted.last(), 12), (Points{{12, 10}, {13, 10}, {16, 10}, {17, 10}}));

  // A user pattern goes to the line as it is, its lowest bit first: 0xF0F0
  // draws pixels 4-7 and 12-15, as a DOS terminal draws it.
  Drawn custom = draw("!|c0C|=041BLC01|L00000F00\r\n");
  Points dashes = rectangle({4, 0, 7, 0});
  dashes.merge(rectangle({12, 0, 15, 0}));
  EXPECT_EQ(pixelsOf(custom.last(), 12), dashes);

  Drawn box = draw("!|c0C|R14140A0A\r\n");  // corners (40,40) and (10,10)
  Points sides = rectangle({10, 10, 40, 40});
  for (const auto& inside : rectangle({11, 11, 39, 39})) sides.erase(inside);
  EXPECT_EQ(pixelsOf(box.last(), 12), sides);

  Drawn flat = draw("!|c0C|R0A0A140A\r\n");
  EXPECT_EQ(pixelsOf(flat.last(), 12), rectangle({10, 10, 40, 10}));

  Drawn xor_ = draw("!|S010F|B00000505|W01|c0A|L00000A00\r\n");
  EXPECT_EQ(pixelsOf(xor_.last(), 15 ^ 10), rectangle({0, 0, 5, 0}));
  EXPECT_EQ(pixelsOf(xor_.last(), 10), rectangle({6, 0, 10, 0}));
}

TEST(Interpreter, TextAtAPlaceAndAtTheDrawingPosition) {
  Drawn drawn = draw("!|c0E|@0A0Ahi|Tx\r\n!|m1010|Ty\r\n");
  Canvas expected = textAt(10, 10, "hix", 14);
  TextPainter painter(testFonts());
  painter.draw(expected, kScreen, 36, 36, "y", {0, false, 1}, 14, WriteMode::kCopy);
  EXPECT_TRUE(screenColours(drawn.last()) == screenColours(expected));
}

TEST(Interpreter, TextEscapesAreDrawnAsTheirCharacters) {
  Drawn drawn = draw("!|c0E|@0000a\\|b\\!c\\\\d\r\n");
  EXPECT_TRUE(screenColours(drawn.last()) == screenColours(textAt(0, 0, "a|b!c\\d", 14)));
}

TEST(Interpreter, TextInTheViewportIsClippedThere) {
  Drawn drawn = draw("!|v0A0A1414|c0E|@0000ABCDEFGH\r\n");
  EXPECT_TRUE(screenColours(drawn.last()) ==
              screenColours(textAt(10, 10, "ABCDEFGH", 14, {10, 10, 40, 40})));
}

TEST(Interpreter, StrokedFontsScaleBySize) {
  Drawn drawn = draw("!|c0E|Y01000400|@0000H\r\n");
  Points ink = pixelsOf(drawn.last(), 14);
  ASSERT_FALSE(ink.empty());
  int top = 1000, bottom = -1;
  for (const auto& [x, y] : ink) {
    top = std::min(top, y);
    bottom = std::max(bottom, y);
  }
  EXPECT_EQ(top, 10);     // triplex size 4: capitals from row 10
  EXPECT_EQ(bottom, 31);  // to the baseline in row 31
}

TEST(Interpreter, ButtonsInTheButtonStyle) {
  // A plain 20x10 button of fixed size; the style's size wins over x1,y1.
  Drawn drawn = draw("!|1B0K0A020074000F000F080700000007000000\r\n!|1U0A0AZZZZ0000<><>\r\n");
  EXPECT_EQ(pixelsOf(drawn.last(), 7), rectangle({10, 10, 29, 19}));
  EXPECT_EQ(drawn.skipped, "");

  // The same as drawn piece by piece: the surface up to (x1-1, y1-1), bevel,
  // label in font 0 and recess.
  std::string style = "!|1B00000200MO020E040F080700000F09000000\r\n";
  Drawn labelled = draw(style + "!|v0505HRJZ|1U0A0A1E1E0000<>OK<>host^M\r\n");
  ButtonStyle expectedStyle;
  expectedStyle.orientation = ButtonStyle::kCentre;
  expectedStyle.flags =
      ButtonStyle::kPlain | ButtonStyle::kBevel | ButtonStyle::kRecessed | ButtonStyle::kDropShadow;
  expectedStyle.bevelSize = 2;
  expectedStyle.labelColour = 14;
  expectedStyle.shadowColour = 4;
  expectedStyle.bright = 15;
  expectedStyle.dark = 8;
  expectedStyle.surface = 7;
  expectedStyle.hotKeyColour = 15;
  expectedStyle.cornerColour = 9;
  Canvas expected;
  Rect clip{5, 5, 639, 349}, base{15, 15, 54, 54}, image{13, 13, 56, 56};
  TextPainter painter(testFonts());
  expected.fill(clip, base, 7);
  drawButtonEffects(expected, clip, base, expectedStyle);
  drawButtonLabel(expected, clip, "OK", 0, {base, {11, 11, 58, 58}, false}, expectedStyle,
                  {0, false, 1}, painter);
  drawRecess(expected, clip, image, expectedStyle);
  EXPECT_TRUE(screenColours(labelled.last()) == screenColours(expected));
}

TEST(Interpreter, MouseRegionsQueriesTransfersAndSceneEndsDrawNothing) {
  Drawn drawn = draw(
      "!|1K|1M005Q7PB88R1000000R^M|#|#|#\r\n"
      "!|1\x1B"
      "0000$DATE$|1F00WHO.RIP|1RMENU.RIP|9\x1B"
      "00000000\r\n");
  EXPECT_EQ(pixelsOf(drawn.last(), 0).size(), size_t{kScreenWidth * kScreenHeight});
  EXPECT_EQ(drawn.skipped, "");
}

TEST(Interpreter, TheLastNumberOfACommandMayHaveFewerDigits) {
  // "!|cA" is the protocol's own example of a colour: 10, as "!|c0A".
  EXPECT_EQ(pixelsOf(draw("!|cA|L00000300\r\n").last(), 10), rectangle({0, 0, 3, 0}));
  Drawn xor_ = draw("!|S010F|B00000505|W1|c3|L00000A00|W0|L00020A02\r\n");
  EXPECT_EQ(pixelsOf(xor_.last(), 15 ^ 3), rectangle({0, 0, 5, 0}));
  Points copied = rectangle({6, 0, 10, 0});  // XOR on the background, then copy mode
  copied.merge(rectangle({0, 2, 10, 2}));
  EXPECT_EQ(pixelsOf(xor_.last(), 3), copied);
  // Digits past the width, and bytes after the digits, are not the number's.
  EXPECT_EQ(pixelsOf(draw("!|c0Cx|L00000300\r\n").last(), 12), rectangle({0, 0, 3, 0}));
  EXPECT_EQ(draw("!|c|W\r\n").skipped, "skipped 1 |c (truncated), 1 |W (truncated)");
}

TEST(Interpreter, TheTextWindowShowsTextLines) {
  // The full-screen window at the start: 8x8 cells in light grey on black.
  Drawn drawn = draw("!|S010C|B0000HRJZ\r\nHi\r\n!|g0502\r\nA\r\n");
  Canvas expected;
  expected.fill(kScreen, kScreen, 12);
  expected.fill(kScreen, {0, 0, 15, 7}, 0);     // "Hi" and its cells' background
  expected.fill(kScreen, {40, 16, 47, 23}, 0);  // "A" at column 5, row 2
  TextPainter painter(testFonts());
  painter.draw(expected, kScreen, 0, 0, "Hi", {0, false, 1}, 7, WriteMode::kCopy);
  painter.draw(expected, kScreen, 40, 16, "A", {0, false, 1}, 7, WriteMode::kCopy);
  EXPECT_TRUE(screenColours(drawn.last()) == screenColours(expected));

  Drawn hidden = draw("!|w0000000000\r\nHi\r\n");
  EXPECT_EQ(pixelsOf(hidden.last(), 0).size(), size_t{kScreenWidth * kScreenHeight});
}

TEST(Interpreter, ATextWindowWrapsAndScrollsOrCuts) {
  // Columns 1-3, rows 1-2 of 8x8 cells; five letters, then a sixth line.
  Drawn wrapping = draw("!|w0101030210\r\nABCDE\r\nF");
  Canvas expected;
  expected.fill(kScreen, {8, 8, 31, 15}, 0);
  TextPainter painter(testFonts());
  painter.draw(expected, kScreen, 8, 8, "DE", {0, false, 1}, 7, WriteMode::kCopy);
  painter.draw(expected, kScreen, 8, 16, "F", {0, false, 1}, 7, WriteMode::kCopy);
  EXPECT_TRUE(screenColours(wrapping.last()) == screenColours(expected));

  Drawn cutting = draw("!|w0101030200\r\nABCDE\r\nF");
  Canvas cut;
  painter.draw(cut, kScreen, 8, 8, "ABC", {0, false, 1}, 7, WriteMode::kCopy);
  painter.draw(cut, kScreen, 8, 16, "F", {0, false, 1}, 7, WriteMode::kCopy);
  EXPECT_TRUE(screenColours(cutting.last()) == screenColours(cut));

  Drawn erased = draw("!|S010C|B0000HRJZ|w0101030210|e\r\n");
  EXPECT_EQ(pixelsOf(erased.last(), 0), rectangle({8, 8, 31, 23}));
}

TEST(Interpreter, AfterEscBracketOneBangCommandLinesAreText) {
  // The line drawn as text in the window, not as a line; after ESC[2! the
  // same line draws again.
  Drawn off = draw("\x1B[1!\r\n!|L00000F00\r\n");
  Canvas expected;
  TextPainter painter(testFonts());
  painter.draw(expected, kScreen, 0, 8, "!|L00000F00", {0, false, 1}, 7, WriteMode::kCopy);
  EXPECT_TRUE(screenColours(off.last()) == screenColours(expected));
  Drawn on = draw("\x1B[1!\x1B[2!\r\n!|L00000F00\r\n");
  EXPECT_EQ(pixelsOf(on.last(), 15), rectangle({0, 0, 15, 0}));
}

TEST(Interpreter, WhatIsSkippedIsCountedByCommand) {
  const struct {
    std::string bytes;
    const char* skipped;
  } kCases[] = {
      {"!|C1E180M|Z0A0B0C0D0E0F0G0H1G|C0000|F0A0A0G\r\n",
       "skipped 1 |C (truncated), 1 |F (out of range)"},
      {"!|L0102|L01020304\r\n", "skipped 1 |L (truncated)"},
      {"!|cg|cZZ|c\r\n", "skipped 1 |c (bad number), 1 |c (out of range), 1 |c (truncated)"},
      {"!|Y05000100|Y0B000100|Y00020100\r\n", "skipped 2 |Y (out of range)"},
      {"!|1G080G140M0005|15L|1|8\x1B\r\n", "skipped 1 |15L, 1 |1, 1 |8\\x1B"},
      {"!|1B0000\r\n!|1U0A0A\r\n", "skipped 1 |1B (truncated), 1 |1U (truncated)"},
      {"!|1B000000003K00000000000000000000000000\r\n!|1U0A0A10100000MISSING<>x<>\r\n",
       "skipped 1 |1U (no icon MISSING.ICN)"},
      {"!|1I000000010..\\ICONS\\CHESS.ICN|1I000000010123456789.ICN|1W0CHESS.ICN\r\n",
       "skipped 2 |1I (not a bare DOS file name), 1 |1W"},
      {"text \x1B[1;33mmore\x1B\r\n\x1B[5q\x1B[3\r\n",
       "skipped 1 ANSI ESC, 1 ANSI ESC[q, 1 ANSI ESC[ (cut short)"},
      {"!|@0000\xEC\xF0\r\n", "fallback glyph for 2 characters"},
      {"!|Y01000100|@0000\xE9\r\n\x10\r\n", "fallback glyph for 2 characters"},
  };
  for (const auto& c : kCases) EXPECT_EQ(draw(c.bytes).skipped, c.skipped) << c.bytes;
}

TEST(Interpreter, AHugeLineIsDrawnAsFarAsItGoes) {
  std::string text(32 * 1024, 'W');
  Drawn drawn = draw("!|c0E|@0000" + text + "\r\n!|S010C|B00000101\r\n");
  EXPECT_EQ(drawn.last().pixel(0, 0), 12);
  EXPECT_EQ(drawn.skipped, "");
  EXPECT_TRUE(screenColours(drawn.last()) != screenColours(Canvas{}));

  Drawn cut = draw("!|c0C" + std::string(kLongestLine, ' ') + "|B00000101\r\n");
  EXPECT_EQ(cut.skipped, "skipped 1 line cut at 1 MiB");
  EXPECT_EQ(cut.last().pixel(0, 0), 0);  // the bar was in the part cut off
}

TEST(Interpreter, GarbageIsNeverFatal) {
  std::mt19937 random(12);
  for (int round = 0; round < 20; ++round) {
    std::string bytes;
    const char* pieces[] = {"!|", "|", "\\", "\r\n", "@PAUSE@", "1U", "1B",   "@",
                            "Y0", "v", "w",  "ZZ",   "00",      "\f", "\x1B["};
    for (int i = 0; i < 3000; ++i) {
      if (random() % 3 == 0) {
        bytes += pieces[random() % std::size(pieces)];
      } else {
        bytes += static_cast<char>(random() % 256);
      }
    }
    Drawn drawn = draw(bytes);
    EXPECT_GE(drawn.pages.size(), 1u);
    for (const Canvas& page : drawn.pages) {
      for (int y = 0; y < kScreenHeight; ++y) {
        for (int x = 0; x < kScreenWidth; ++x) ASSERT_LT(page.pixel(x, y), 16);
      }
    }
  }
}

}  // namespace
}  // namespace voxmere::preview
