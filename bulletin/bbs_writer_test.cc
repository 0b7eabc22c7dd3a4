#include "bulletin/bbs_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/file_channels.h"
#include "runtime/memory_file_system.h"
#include "runtime/scripted_interrupts.h"
#include "testing/activity_forms.h"

namespace voxmere {
namespace {

constexpr const char* kDate = "12-22-2026";

std::string readFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

constexpr int kChannel = 3;

// A writer on a new file of an in-memory folder; `bytes()` is what the file
// holds once the writer is done.
struct WriterOnAFile {
  WriterOnAFile() { channels.openFile("WHO.TMB", kChannel, FileMode::kAppend); }
  std::string bytes() {
    channels.closeFiles();
    return files.contents("WHO.TMB").value_or("<no WHO.TMB>");
  }
  MemoryFileSystem files;
  FileChannels channels{files};
};

// The display file the writer makes of these rows: every line and its CR LF.
std::string bbsOf(const std::vector<KeptRow>& rows, const Text& boardName = "HARBOR LIGHT DEPOT") {
  WriterOnAFile file;
  BbsWriter writer(file.channels, kChannel, boardName, kDate);
  for (const KeptRow& row : rows) writer.addRow(row.fields());
  writer.writeLastPage();
  return file.bytes();
}

// The rows of a log, as the reader hands them over.
std::vector<KeptRow> rowsOfLog(const std::string& log) {
  MemoryFileSystem files;
  files.addFile("Activity.001", log);
  FileChannels channels(files);
  channels.openFile("Activity.001", 1, FileMode::kInput);
  CollectingSink sink;
  readActivityLog(channels, 1, sink, ScriptedInterrupts());
  return sink.rows;
}

std::vector<std::string> linesOf(const std::string& bytes) {
  std::vector<std::string> lines;
  size_t at = 0;
  for (size_t end; (end = bytes.find("\r\n", at)) != std::string::npos; at = end + 2) {
    lines.push_back(bytes.substr(at, end - at));
  }
  EXPECT_EQ(at, bytes.size()) << "every line ends in CR LF";
  return lines;
}

bool isColourCode(std::string_view code) {
  auto hex = [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); };
  return code.size() == 4 && code[0] == '@' && code[1] >= '0' && code[1] <= '7' && hex(code[2]) &&
         code[3] == '@';
}

// What a line shows once the board has taken out its codes; a failure for
// any "@" that is not one of the three codes the file may hold.
std::string shownText(std::string_view line) {
  std::string shown;
  for (size_t at = 0; at < line.size();) {
    if (line[at] != '@') {
      shown += line[at++];
      continue;
    }
    std::string_view rest = line.substr(at);
    size_t length = rest.starts_with("@CLS@")         ? 5
                    : rest.starts_with("@PAUSE@")     ? 7
                    : isColourCode(rest.substr(0, 4)) ? 4
                                                      : 0;
    if (length == 0) {
      ADD_FAILURE() << "an @ that is no code of the file's own at " << at << ": " << line;
      return shown;
    }
    at += length;
  }
  return shown;
}

// The pages: the number of rows on each, checked for their shape on the way.
std::vector<int> rowsPerPage(const std::vector<std::string>& lines) {
  std::vector<int> pages;
  size_t at = 0;
  while (at < lines.size()) {
    EXPECT_TRUE(lines[at].starts_with("@CLS@@0E@Callers to ")) << "page start: " << lines[at];
    EXPECT_TRUE(lines.at(at + 1).starts_with("@71@TIME   SECURITY")) << lines[at + 1];
    EXPECT_EQ(lines.at(at + 2), "@70@" + std::string(73, '\xC4') + "@07@");
    size_t end = at + 3;
    while (end < lines.size() && lines[end] != "@PAUSE@" && !lines[end].starts_with("@CLS@")) {
      EXPECT_TRUE(lines[end].starts_with("@70@")) << lines[end];
      ++end;
    }
    pages.push_back(static_cast<int>(end - at - 3));
    if (end < lines.size() && lines[end] == "@PAUSE@") ++end;
    EXPECT_LE(end - at, 24u) << "a page fits a 24-line screen with the board's prompt";
    at = end;
  }
  return pages;
}

// The rules every WHO.BBS keeps, whatever it holds.
void expectDisplayFileRules(const std::string& bytes) {
  EXPECT_EQ(bytes.find('\x1A'), std::string::npos) << "no end-of-file byte";
  EXPECT_TRUE(bytes.ends_with("@07@\r\n")) << "the colour is given back at the end";
  for (const std::string& line : linesOf(bytes)) {
    std::string shown = shownText(line);
    EXPECT_LE(shown.size(), 79u) << line;
    for (char c : shown) {
      auto byte = static_cast<unsigned char>(c);
      EXPECT_FALSE(byte < 0x20 || byte == 0x7F) << "a control byte shown in: " << line;
    }
  }
  std::vector<std::string> lines = linesOf(bytes);
  std::vector<int> pages = rowsPerPage(lines);
  for (size_t page = 0; page + 1 < pages.size(); ++page) {
    EXPECT_EQ(pages[page], page == 0 ? 19 : 18) << "page " << page + 1 << " is full";
  }
  EXPECT_EQ(static_cast<size_t>(std::count(lines.begin(), lines.end(), "@PAUSE@")),
            pages.size() - 1)
      << "every page but the last ends with the pause";
}

TEST(BbsWriter, TheExampleBoardsWholeFile) {
  const std::string source = VOXMERE_SOURCE_DIR;
  const std::string written =
      bbsOf(rowsOfLog(readFile(source + "/examples/board/ACTIVITY.001")), "HARBOR LIGHT DEPOT");
  const std::string goldenPath = source + "/bulletin/testdata/example_board.bbs";
  if (written != readFile(goldenPath)) {
    const std::string drawnPath = std::filesystem::current_path() / "example_board.bbs";
    std::ofstream(drawnPath, std::ios::binary) << written;
    ADD_FAILURE() << "WHO.BBS differs from " << goldenPath << "; written now: " << drawnPath;
  }
  expectDisplayFileRules(written);
  EXPECT_EQ(rowsPerPage(linesOf(written)), (std::vector<int>{19, 18, 6}));
}

// A caller's row whose fields are these texts as cut from the line.
KeptRow callerRow(const std::string& time, const std::string& security, const std::string& name,
                  const std::string& location, const std::string& baud) {
  return {time, padField(security, kSecurityWidth), padField(name, kNameWidth),
          padField(location, kLocationWidth), padField(baud, kBaudWidth)};
}

// One row's line: its colour, the 73 columns, the colour given back.
TEST(BbsWriter, RowLayouts) {
  const std::string a = "\xA6";
  struct Case {
    const char* what;
    KeptRow fields;
    std::string row;  // the 73 columns
  } cases[] = {
      {"an event row", eventRow("12:00"),
       "12:00  Computer        System Event Thanks   Main Operations      Local  "},
      {"a caller",
       callerRow("08:05", "VISITOR        ", "JANE Q PUBLIC        ", "SMALLTOWN, USA      ",
                 "2400   "),
       "08:05  VISITOR         JANE Q PUBLIC         SMALLTOWN, USA       2400   "},
      {"every field longer than its width is cut",
       callerRow("08:05", "SECURITY LEVEL 12345 ", "A NAME OF TWENTY-SIX BYTES ",
                 "NINETEEN BYTES CITY ", "115200000 "),
       "08:05  SECURITY LEVEL  A NAME OF TWENTY-SIX  NINETEEN BYTES CITY  1152000"},
      {"@ in each field",
       callerRow("@1:@5", "@PAUSE@        ", "@CLS@                ", "@1F@TOWN            ",
                 "@0E@   "),
       a + "1:" + a + "5  " + a + "PAUSE" + a + std::string(9, ' ') + a + "CLS" + a +
           std::string(17, ' ') + a + "1F" + a + "TOWN" + std::string(13, ' ') + a + "0E" + a +
           "   "},
      {"control bytes become spaces",
       callerRow("08:05", std::string("V\x1A\x7F\x01", 4) + "           ",
                 std::string("JA\x1BNE\x1FX\t", 8) + "             ",
                 std::string("TOWN\r\n", 6) + "              ",
                 std::string("24\x00"
                             "0",
                             4) +
                     "   "),
       "08:05  V               JA NE X" + std::string(15, ' ') + "TOWN                 24 0   "},
      {"short fields are padded", callerRow("12:EV", "", "", "", ""),
       "12:EV" + std::string(68, ' ')},
      {"code page 437 bytes pass",
       callerRow("08:05", "\xB3\xC4",
                 "M\x9A"
                 "LLER",
                 "K\x94LN", "\xFF"),
       "08:05  \xB3\xC4" + std::string(13, ' ') +
           " M\x9A"
           "LLER" +
           std::string(15, ' ') + " K\x94LN" + std::string(16, ' ') + " \xFF" +
           std::string(6, ' ')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(c.row.size(), 73u);
    Text row = "left over";
    composeBbsRow(row, c.fields.fields());
    EXPECT_EQ(row, c.row);
    const std::string written = bbsOf({c.fields});
    std::vector<std::string> lines = linesOf(written);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[3], "@70@" + c.row + "@07@");
    expectDisplayFileRules(written);
  }
}

// The pages hold the rows as WHO.RIP's pages do: 19, then 18 a page, and an
// empty last page after a full one.
TEST(BbsWriter, PagesAsTheRipBulletinsPages) {
  struct Case {
    int rows;
    std::vector<int> pages;
  } cases[] = {
      {0, {0}},          {1, {1}},          {18, {18}},
      {19, {19, 0}},     {20, {19, 1}},     {36, {19, 17}},
      {37, {19, 18, 0}}, {38, {19, 18, 1}}, {100, {19, 18, 18, 18, 18, 9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.rows) + " rows");
    std::vector<KeptRow> rows;
    for (int i = 0; i < c.rows; ++i) rows.push_back(eventRow("12:" + std::to_string(10 + i % 50)));
    const std::string written = bbsOf(rows);
    expectDisplayFileRules(written);
    const std::vector<std::string> lines = linesOf(written);
    EXPECT_EQ(rowsPerPage(lines), c.pages);
    // The rows in their order, none lost or repeated.
    std::vector<std::string> shownRows;
    for (const std::string& line : lines) {
      if (line.starts_with("@70@12:")) shownRows.push_back(line.substr(4, 5));
    }
    ASSERT_EQ(shownRows.size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(shownRows[i], rows[i].time);
  }
  WriterOnAFile file;
  BbsWriter counter(file.channels, kChannel, "B", kDate);
  for (int i = 0; i < 37; ++i) counter.addRow(eventRow("12:00").fields());
  EXPECT_EQ(counter.pagesWritten(), 2);
}

TEST(BbsWriter, AnEmptyLogIsOnePageOfItsHeadAlone) {
  const std::string rule = "@70@" + std::string(73, '\xC4') + "@07@\r\n";
  EXPECT_EQ(bbsOf({}),
            "@CLS@@0E@Callers to HARBOR LIGHT DEPOT" + std::string(34, ' ') + kDate + "@07@\r\n" +
                "@71@TIME   SECURITY        NAME                  LOCATION             BAUD   "
                "@07@\r\n" +
                rule);
}

// The board name is cut so that the title and the date fit; its "@" cannot
// form a code either.
TEST(BbsWriter, TheTitle) {
  struct Case {
    Text name;
    std::string title;  // what the title line shows
  } cases[] = {
      {"HARBOR", "Callers to HARBOR" + std::string(46, ' ') + kDate},
      {std::string(51, 'N'), "Callers to " + std::string(51, 'N') + " " + kDate},
      {std::string(52, 'N'), "Callers to " + std::string(51, 'N') + " " + kDate},
      {std::string(300, 'N'), "Callers to " + std::string(51, 'N') + " " + kDate},
      {"@CLS@ BOARD@",
       "Callers to \xA6"
       "CLS\xA6 BOARD\xA6" +
           std::string(40, ' ') + kDate},
      {std::string("A\tB\x1A", 4), "Callers to A B " + std::string(48, ' ') + kDate},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(c.title.size(), 73u);
    const std::string written = bbsOf({}, c.name);
    EXPECT_EQ(linesOf(written).at(0), "@CLS@@0E@" + c.title + "@07@");
    expectDisplayFileRules(written);
  }
}

}  // namespace
}  // namespace voxmere
