#include "bulletin/rip_writer.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "runtime/memory_file_system.h"
#include "testing/activity_forms.h"

namespace voxmere {
namespace {

constexpr int kChannel = 2;

// A writer on a new file of an in-memory folder; `lines()` is what the
// file holds once the writer is done.
class RipWriterTest : public ::testing::Test {
 protected:
  RipWriterTest() { channels.openFile("WHO.TMP", kChannel, FileMode::kAppend); }

  std::vector<std::string> lines() {
    channels.closeFiles();
    std::vector<std::string> split;
    const std::string bytes = files.contents("WHO.TMP").value_or("");
    for (size_t at = 0, end; (end = bytes.find("\r\n", at)) != std::string::npos; at = end + 2) {
      split.push_back(bytes.substr(at, end - at));
    }
    return split;
  }

  MemoryFileSystem files;
  FileChannels channels{files};
  RipWriter writer{channels, kChannel, "HARBOR LIGHT DEPOT", "12-22-2026"};
};

TEST_F(RipWriterTest, TheRowHasItsFieldsAtTheirColumns) {
  ASSERT_EQ(writer.addRow(eventRow("12:00").fields()), 1);
  KeptRow longName = eventRow("12:01");
  longName.name = Text(30, 'N') + " ";
  ASSERT_EQ(writer.addRow(longName.fields()), 2);
  writer.writeLastPage();
  const std::vector<std::string> written = lines();
  ASSERT_EQ(written.size(), 21u);
  const std::string row =
      "12:00  Computer        System Event Thanks   Main Operations      Local  ";
  EXPECT_EQ(written[1], "!|@0X1S" + row);
  EXPECT_EQ(row.size(), 73u);
  EXPECT_EQ(row.find("Computer"), 7u);
  EXPECT_EQ(row.find("System"), 23u);
  EXPECT_EQ(row.find("Main"), 45u);
  EXPECT_EQ(row.find("Local"), 66u);
  EXPECT_EQ(written[2],
            "!|@0X22"
            "12:01  Computer        " +
                Text(30, 'N') + "  Main Operations      Local  ")
      << "a long field shifts the rest";
}

// The counter is the slot of the row just stored; the 19th row of a page
// fills slot 19, the page goes out, and the counter is 1 again: the progress
// shows 1 to 18, never 19.
TEST_F(RipWriterTest, TheCounterPicksTheSlotAndStartsAgainAtOneAfterAPage) {
  std::vector<int> counts;
  for (int row = 1; row <= 38; ++row) counts.push_back(writer.addRow(eventRow("12:00").fields()));
  std::vector<int> expected;
  for (int slot = 1; slot <= 18; ++slot) expected.push_back(slot);  // the first page
  expected.push_back(1);                                            // its 19th row
  for (int slot = 2; slot <= 18; ++slot) expected.push_back(slot);  // the second page
  expected.push_back(1);
  expected.push_back(2);  // the third
  EXPECT_EQ(counts, expected);
  EXPECT_EQ(writer.rowsAdded(), 38);
  EXPECT_EQ(writer.pagesWritten(), 2);
}

// A row longer than a text may be is refused whole: it takes no slot, is
// not counted, and the next row goes where it would have gone.
TEST_F(RipWriterTest, ARowOverTheTextLimitIsRefusedAndNotCounted) {
  KeptRow huge = eventRow("12:00");
  huge.security = Text(32767 - 73 + 16, 'S');  // one byte over
  KeptRow justFits = huge;
  justFits.security.pop_back();
  EXPECT_EQ(writer.addRow(eventRow("11:59").fields()), 1);
  EXPECT_EQ(writer.addRow(huge.fields()), 0);
  EXPECT_EQ(writer.addRow(justFits.fields()), 2);
  EXPECT_EQ(writer.rowsAdded(), 2);
  writer.writeLastPage();
  const std::vector<std::string> written = lines();
  EXPECT_EQ(written[2].size(), 7u + 32767u) << "the longest row there can be, after its prefix";
  EXPECT_EQ(written[3], "!|@0X2C") << "slot 3 stays empty";
}

}  // namespace
}  // namespace voxmere
