#include "ui/layout.h"

#include <gtest/gtest.h>

namespace voxmere {
namespace {

TEST(StatusWindowLayout, LinesStandAtTheirRowsThirtyNineCellsWide) {
  const struct {
    StatusLine line;
    int row;
  } kLines[] = {{StatusLine::kAction, 7},
                {StatusLine::kTitle, 9},
                {StatusLine::kCompletion, 11},
                {StatusLine::kProgress, 13}};
  for (const auto& expected : kLines) {
    Rect rect = statusLineRect(expected.line);
    EXPECT_EQ(rect, (Rect{expected.row, 20, 1, 39})) << "row " << expected.row;
    EXPECT_EQ(rect.right(), 58);
  }
}

TEST(StatusWindowLayout, FrameCoversRowsThreeToNineteenColumnsFifteenToSixtyFive) {
  EXPECT_EQ(kStatusWindowFrame.bottom(), 19);
  EXPECT_EQ(kStatusWindowFrame.right(), 65);
}

TEST(TitlePlacement, CentresInTheSideLessTwoCellsAtEachEnd) {
  // The area is columns 17-63 (47 cells); 25 cells are left over, 12 go left.
  EXPECT_EQ(kStatusWindowTitle.size(), 22u);
  TitlePlacement title = titlePlacement(kStatusWindowFrame, 22);
  EXPECT_EQ(title.column, 29);
  EXPECT_EQ(title.length, 22);

  TitlePlacement full = titlePlacement(kStatusWindowFrame, 47);
  EXPECT_EQ(full.column, 17);
  TitlePlacement tooLong = titlePlacement(kStatusWindowFrame, 60);
  EXPECT_EQ(tooLong.column, 17);
  EXPECT_EQ(tooLong.length, 47);
}

struct BoxCase {
  const char* name;
  int messageLength;
  int rows;
  int columns;
  Rect box;
  Rect message;
  Rect button;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const BoxCase& c, std::ostream* out) { *out << c.name; }

class MessageBoxLayoutTest : public testing::TestWithParam<BoxCase> {};

TEST_P(MessageBoxLayoutTest, PlacesBoxMessageAndButton) {
  const BoxCase& c = GetParam();
  MessageBoxLayout layout = messageBoxLayout(c.messageLength, c.rows, c.columns);
  EXPECT_EQ(layout.box, c.box);
  EXPECT_EQ(layout.message, c.message);
  EXPECT_EQ(layout.button, c.button);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MessageBoxLayoutTest,
    testing::Values(
        // "Please use following syntax: VOXMERE HARBOR LIGHT DEPOT": rows 8-15,
        // columns 11-69, message row 10 columns 13-67, OK rows 12-14 columns 35-44.
        BoxCase{"UsageMessage", 55, 25, 80, {8, 11, 8, 59}, {10, 13, 1, 55}, {12, 35, 3, 10}},
        // "No Activity File Found.": columns 27-53, message columns 29-51.
        BoxCase{"NoActivityFile", 23, 25, 80, {8, 27, 8, 27}, {10, 29, 1, 23}, {12, 35, 3, 10}},
        // A message narrower than the button row: the box is the button's 10 plus 4.
        BoxCase{"ShortMessage", 3, 25, 80, {8, 33, 8, 14}, {10, 35, 1, 10}, {12, 35, 3, 10}},
        BoxCase{"TallScreenCentresVertically",
                23,
                50,
                80,
                {21, 27, 8, 27},
                {23, 29, 1, 23},
                {25, 35, 3, 10}},
        BoxCase{"OddRowsRoundDown", 23, 24, 80, {8, 27, 8, 27}, {10, 29, 1, 23}, {12, 35, 3, 10}},
        // Never wider than the screen: the message is cut to 76 cells.
        BoxCase{"WidestMessage", 200, 25, 80, {8, 0, 8, 80}, {10, 2, 1, 76}, {12, 35, 3, 10}},
        // Fewer than 8 rows: the box starts above the screen and is clipped.
        BoxCase{"TinyScreen", 23, 5, 80, {-2, 27, 8, 27}, {0, 29, 1, 23}, {2, 35, 3, 10}}),
    [](const testing::TestParamInfo<BoxCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace voxmere
