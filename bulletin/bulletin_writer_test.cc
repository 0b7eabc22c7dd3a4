#include "bulletin/bulletin_writer.h"

#include <gtest/gtest.h>

#include "testing/raised_error.h"
#include "testing/value_forms.h"

namespace voxmere {
namespace {

TEST(ComposeCallerRow, FieldsAtTheirColumns) {
  Text row = composeCallerRow(eventRow("12:00"));
  EXPECT_EQ(row, "12:00  Computer        System Event Thanks   Main Operations      Local  ");
  EXPECT_EQ(row.size(), 73u);
  EXPECT_EQ(row.find("Computer"), 7u);
  EXPECT_EQ(row.find("System"), 23u);
  EXPECT_EQ(row.find("Main"), 45u);
  EXPECT_EQ(row.find("Local"), 66u);

  RowFields longName = eventRow("12:00");
  longName.name = Text(30, 'N') + " ";
  EXPECT_EQ(composeCallerRow(longName).size(), 83u) << "a long field shifts the rest";
}

TEST(ComposeCallerRow, OverTheTextLimitIsError5) {
  RowFields huge = eventRow("12:00");
  huge.security = Text(32760, 'S');
  EXPECT_EQ(raisedErrorOf([&] { composeCallerRow(huge); }), 5);
}

}  // namespace
}  // namespace voxmere
