#include "preview/commands/text_variables.h"

#include <gtest/gtest.h>

#include "preview/fonts/test_support.h"
#include "preview/interpreter/test_support.h"
#include "preview/raster/test_support.h"

namespace voxmere::preview {
namespace {

struct Variables {
  Scene scene;
  TextWindow window{scene, testFonts().bitmap};
  TextVariables variables{scene, window};
  CommandTable table;
  Variables() {
    window.enlist(table);
    variables.enlist(table);
  }
  void command(std::string_view name, std::string_view arguments) {
    RipCommand command{name, arguments};
    ArgumentReader reader(arguments);
    (*table.find(name))(command, reader);
  }
};

TEST(TextVariables, FixedValuesOfAPreviewWithoutACaller) {
  Variables v;
  const struct {
    const char* text;
    const char* drawn;
  } kCases[] = {
      {"$RIPVER$", "RIPSCRIP015410"},
      {"$DATE$ $TIME$", "07/19/93 14:38:50"},
      {"$DATETIME$", "Mon Jul 19 14:38:50 1993"},
      {"$DOW$ $ADOW$ $WDAY$ $MONTH$ $MONTHNUM$ $DAY$", "Monday Mon 1 July 07 19"},
      {"$DOY$ $YEAR$ $FYEAR$ $WOY$ $WOYM$", "200 93 1993 29 29"},
      {"$HOUR$:$MIN$:$SEC$ $AMPM$ $MHOUR$ $TIMEZONE$", "02:38:50 PM 14 NONE"},
      {"$X$ $Y$ $XY$ $XYM$ $M$ $MSTAT$ $STATBAR$", "0000 0000 0000:0000 0000:0000:000 000 NO NO"},
      {"$FYEAR$-$MONTHNUM$-$DAY$", "1993-07-19"},
      {"on $date$", "on 07/19/93"},  // in any letter case
  };
  for (const auto& c : kCases) EXPECT_EQ(v.variables.expand(c.text), c.drawn) << c.text;
}

TEST(TextVariables, ActiveVariablesStandForNothing) {
  Variables v;
  for (const char* active : {"$BEEP$", "$MUSIC$", "$RESET$", "$SAVEALL$", "$SAVE3$", "$RESTORE9$",
                             "$APP0$", "$ETW$", "$COFF$", "$PCB$", "$>MENU.RIP$", "$?$", "$?1$"}) {
    EXPECT_EQ(v.variables.expand(std::string("a") + active + "b"), "ab") << active;
  }
}

TEST(TextVariables, WhatIsNoVariableStaysAsWritten) {
  Variables v;
  for (const char* text :
       {"$5 and $10", "$FULL_NAME$", "$$", "$", "a$b", "$IFS(LIST,ALL)$", "$SAVE10$", "$APP$"}) {
    EXPECT_EQ(v.variables.expand(text), text) << text;
  }
  EXPECT_EQ(v.variables.expand("US$ $DATE$"), "US$ 07/19/93");
  EXPECT_EQ(v.variables.expand("$ $DATE$$"), "$ 07/19/93$");
}

TEST(TextVariables, TheTextWindowAsItIs) {
  Variables v;
  EXPECT_EQ(v.variables.expand("$TWIN$ $TWFONT$ $TWW$x$TWH$ $TWX0$,$TWY0$-$TWX1$,$TWY1$ $CURSOR$"),
            "YES 1 80x43 0,0-79,42 YES");
  v.command("w", "020E250N12");  // columns 2-77, rows 14-23 of 8x14 cells
  v.command("g", "0503");
  EXPECT_EQ(v.variables.expand("$TWFONT$ $TWW$x$TWH$ $TWX0$,$TWY0$-$TWX1$,$TWY1$ $CURX$,$CURY$"),
            "3 76x10 2,14-77,23 5,3");
  v.command("w", "0000000000");
  EXPECT_EQ(v.variables.expand("$TWIN$ $TWFONT$ $TWW$ $CURX$ $CURSOR$"), "NO 0 0 0 NO");
}

TEST(TextVariables, ADefinedVariableHasTheAnswerItOffers) {
  Variables v;
  v.command("1D", "00700FULL_NAME,30:?What is your full name?John Doe");
  v.command("1D", "00000age:42");
  v.command("1D", "00000CITY:?Where?");
  EXPECT_EQ(v.variables.expand("$FULL_NAME$ ($AGE$) of $CITY$."), "John Doe (42) of .");
  EXPECT_EQ(v.scene.tally.summary(), "");
  for (const char* bad : {"00000_X:1", "000009LIVES:1", "00000NO COLON", "00000", "0"}) {
    v.command("1D", bad);
  }
  EXPECT_EQ(v.scene.tally.summary(),
            "skipped 4 |1D (not a variable's definition), 1 |1D (truncated)");
}

TEST(TextVariables, DrawnInTextAndButtonLabels) {
  DrawnScene text = drawScene("!|c0E|@0000$DATE$\r\n");
  DrawnScene plain = drawScene("!|c0E|@000007/19/93\r\n");
  EXPECT_TRUE(screenColours(text.last()) == screenColours(plain.last()));
  const std::string style = "!|1B00000200400E000F080700000000000000\r\n";
  DrawnScene label = drawScene(style + "!|1U0A0A2T0T0000<>$AMPM$<>$BEEP$\r\n");
  DrawnScene written = drawScene(style + "!|1U0A0A2T0T0000<>PM<>\r\n");
  EXPECT_TRUE(screenColours(label.last()) == screenColours(written.last()));
}

}  // namespace
}  // namespace voxmere::preview
