#include "activity/log_parser.h"

#include <gtest/gtest.h>

#include <csignal>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "runtime/memory_file_system.h"
#include "runtime/scripted_interrupts.h"
#include "testing/activity_forms.h"
#include "testing/raised_error.h"
#include "testing/runtime_forms.h"

namespace voxmere {
namespace {

Text spaces(int n) { return Text(n, ' '); }

}  // namespace

void PrintTo(const KeptRow& row, std::ostream* out) {
  *out << '{' << row.time << '|' << row.security << '|' << row.name << '|' << row.location << '|'
       << row.baud << '}';
}

namespace {

TEST(PadField, OneSpaceThenUpToTheWidth) {
  struct Case {
    Text text;
    int width;
    Text padded;
  } cases[] = {
      {"", 15, spaces(15)},
      {"VISITOR", 15, "VISITOR" + spaces(8)},
      {Text(14, 'x'), 15, Text(14, 'x') + " "},
      {Text(15, 'x'), 15, Text(15, 'x') + " "},
      {Text(20, 'x'), 7, Text(20, 'x') + " "},
      {"ab", 0, "ab "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(padField(c.text, c.width), c.padded) << c.text;
    EXPECT_EQ(paddedLength(c.text, c.width), c.padded.size()) << c.text;
  }
}

TEST(CutCallerLine, WorkedExample) {
  auto row = cutCallerLine("08:05 JANE Q PUBLIC [VISITOR] - SMALLTOWN, USA at 2400bps");
  ASSERT_TRUE(row);
  EXPECT_EQ(row->time, "08:05");
  EXPECT_EQ(row->security, "VISITOR" + spaces(8));
  EXPECT_EQ(row->name, "JANE Q PUBLIC" + spaces(8));
  EXPECT_EQ(row->location, "SMALLTOWN, USA" + spaces(6));
  EXPECT_EQ(row->baud, "2400   ");
}

TEST(CutCallerLine, Cuts) {
  struct Case {
    const char* what;
    Text line;
    KeptRow fields;
  } cases[] = {
      {"empty security",
       "08:05 JOE [] - TOWN at 2400bps",
       {"08:05", spaces(15), "JOE" + spaces(18), "TOWN" + spaces(16), "2400   "}},
      {"\"[\" in column 7: empty name",
       "08:05 [USER] - TOWN at 9600bps",
       {"08:05", "USER" + spaces(11), spaces(21), "TOWN" + spaces(16), "9600   "}},
      {"name of 20 bytes",
       "08:05 " + Text(20, 'N') + " [U] - T at 2400bps",
       {"08:05", "U" + spaces(14), Text(20, 'N') + "  ", "T" + spaces(19), "2400   "}},
      {"location of 19 bytes",
       "08:05 A [U] - " + Text(19, 'L') + " at 2400bps",
       {"08:05", "U" + spaces(14), "A" + spaces(20), Text(19, 'L') + " ", "2400   "}},
      {"location of 25 bytes cut to 19",
       "08:05 A [U] - " + Text(25, 'L') + " at 2400bps",
       {"08:05", "U" + spaces(14), "A" + spaces(20), Text(19, 'L') + " ", "2400   "}},
      {"space before bps belongs to the speed",
       "08:05 A [U] - T at 14400 bps",
       {"08:05", "U" + spaces(14), "A" + spaces(20), "T" + spaces(19), "14400  "}},
      {"a second bps changes nothing",
       "08:05 A [U] - T at 33600bps (V.34 bps)",
       {"08:05", "U" + spaces(14), "A" + spaces(20), "T" + spaces(19), "33600  "}},
      {"only the first \" at \" counts",
       "08:05 A [U] - LAKE at HILL at 2400bps",
       {"08:05", "U" + spaces(14), "A" + spaces(20), "LAKE" + spaces(16), "HILL at 2400 "}},
      {"bytes 128-255 kept",
       "08:05 J\x8E"
       "RG [U] - K\x99LN at 2400bps",
       {"08:05", "U" + spaces(14), "J\x8ERG" + spaces(17), "K\x99LN" + spaces(16), "2400   "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto row = cutCallerLine(c.line);
    ASSERT_TRUE(row);
    EXPECT_EQ(*row, c.fields);
    EXPECT_EQ(row->location.size(), 20u);
  }
}

TEST(CutCallerLine, MarkersOutOfPlaceGiveNoRow) {
  const char* lines[] = {
      "08:05 JOE [USER - TOWN at 2400bps",    // no "]"
      "08:05 JOE ]USER[ - TOWN at 2400bps",   // "]" before "["
      "08:05 JOE USER] - TOWN at 2400bps",    // "]" without "["
      "08:0[ JOE [USER] - TOWN at 2400bps",   // "[" in columns 1 to 6
      "08:05 JOE [USER] - TOWN 2400bps",      // no " at "
      "08:05 JOE [USER] - at 2400bps",        // empty location
      "08:05 bps JOE [USER] - TOWN at 2400",  // "bps" before " at "
      "08:05 A [U]x at 2400bps",              // no "] -": the location would start at column 4
      "08:05 JOE [USER] - TOWN at bps",
  };
  for (int i = 0; i < 8; ++i) EXPECT_FALSE(cutCallerLine(lines[i])) << lines[i];
  EXPECT_TRUE(cutCallerLine(lines[8])) << "an empty speed is a count of 0, not below";
}

// The cuts written plainly with the text operations, one search per marker.
std::optional<KeptRow> referenceCut(const Text& line) {
  int open = textFind(line, "[");
  int securityCount = textFind(line, "]") - open - 1;
  if (textFind(line, "] -") == 0) return std::nullopt;
  int locationStart = textFind(line, "] -") + 4;
  int locationCount = textFind(line, " at ") - locationStart;
  int baudStart = textFind(line, " at ") + 4;
  int baudCount = textFind(line, "bps") - baudStart;
  if (securityCount < 0 || open - 7 < 0 || locationCount < 0 || baudCount < 0) return std::nullopt;
  Text location(textMid(line, locationStart, locationCount));
  if (textLength(location) > 19) location = textLeft(location, 19);
  return KeptRow{Text(textLeft(line, 5)), padField(textMid(line, open + 1, securityCount), 15),
                 padField(textMid(line, 7, open - 7), 21), padField(location, 20),
                 padField(textMid(line, baudStart, baudCount), 7)};
}

TEST(CutCallerLine, AMarkerPositionPast32767IsNotTheExpectedShape) {
  Text line = "08:05 A [U] bps ";
  line += Text(32763 - line.size(), 'x') + "] -";  // "] -" at 32,764: 32,764 + 4 overflows
  ASSERT_EQ(textLength(line), 32766);
  CollectingSink sink;
  EXPECT_EQ(parseLogLine(line, sink), LeftOutReason::kNotCallerShape);
  EXPECT_TRUE(sink.rows.empty());
  line[8] = 'x';  // without "[" the name cut fails as well
  EXPECT_EQ(parseLogLine(line, sink), LeftOutReason::kNotCallerShape);
}

TEST(CutCallerLine, AgreesWithPlainSearchesOnMixedUpLines) {
  const char* pieces[] = {"[",  "]",  "] -", " at ", "bps",  "b", "ps",   " a",
                          "t ", "]]", "-",   " ",    "NAME", "E", "12:3", "x"};
  uint32_t seed = 12345;
  auto next = [&] { return seed = seed * 1103515245 + 12345, (seed >> 16) & 0x7FFF; };
  for (int i = 0; i < 20000; ++i) {
    Text line = "08:05 ";
    for (int n = next() % 14; n > 0; --n) line += pieces[next() % std::size(pieces)];
    EXPECT_EQ(cutCallerLine(line), referenceCut(line)) << line;
  }
}

TEST(ParseLogLine, WhichLinesGiveRows) {
  struct Case {
    const char* line;
    std::vector<KeptRow> rows;
    std::optional<LeftOutReason> leftOut;
  } cases[] = {
      {"12:30 User logged off", {}, std::nullopt},
      {"12", {}, std::nullopt},
      {"", {}, std::nullopt},
      {"12:EVENT",
       {{"12:EV", "Computer       ", "System Event Thanks  ", "Main Operations     ", "Local  "}},
       std::nullopt},
      {"1:00 EVENT 2400bps", {}, std::nullopt},
      {"12:00 Event at 2400 BPS", {}, std::nullopt},
      {"12:00 EVENT JOE [U] - T at 2400bps",
       {eventRow("12:00"),
        {"12:00", "U" + spaces(14), "EVENT JOE" + spaces(12), "T" + spaces(19), "2400   "}},
       std::nullopt},
      {"12:00 EVENT JOE [U - T at 2400bps", {eventRow("12:00")}, LeftOutReason::kNotCallerShape},
      {"12:00 JOE [U - T at 2400bps", {}, LeftOutReason::kNotCallerShape},
      {"10:07 BOB - X [Y] at 300bps", {}, LeftOutReason::kNotCallerShape},
      // Only the whole markers count.
      {"12:00 EVENING NEWS", {}, std::nullopt},
      {"12:00 EVENTUALLY", {eventRow("12:00")}, std::nullopt},
      {"12:00 A [B] - C at 2400bp", {}, std::nullopt},
      {"12:00 A [B] - C at2400bps", {}, LeftOutReason::kNotCallerShape},
  };
  for (const Case& c : cases) {
    CollectingSink sink;
    EXPECT_EQ(parseLogLine(c.line, sink), c.leftOut) << c.line;
    EXPECT_EQ(sink.rows, c.rows) << c.line;
  }
  // Each row says which kind of line gave it.
  CollectingSink sink;
  parseLogLine("12:00 EVENT JOE [U] - T at 2400bps", sink);
  parseLogLine("12:01 ANN [U] - T at 2400bps", sink);
  EXPECT_EQ(sink.kinds,
            (std::vector<RowKind>{RowKind::kEvent, RowKind::kCaller, RowKind::kCaller}));
}

class ReadActivityLogTest : public ::testing::Test {
 protected:
  MemoryFileSystem files;
  ScriptedInterrupts noSignal;
};

// Line numbers go past 2^31 without wrapping. Reading 2^31 lines takes half
// a minute even without the sanitizers, so this log of 2^20 lines, made as
// it is read, is numbered from 2^19 short of 2^31: every 2^18-th line is
// one to leave out, the others are empty.
TEST_F(ReadActivityLogTest, LineNumbersPast32BitsAreCountedRightly) {
  constexpr int64_t kStretch = int64_t{1} << 18;
  constexpr int64_t kFirst = (int64_t{1} << 31) - 2 * kStretch;
  const std::string odd = "12:00 JOE [U - T at 2400bps\n";
  const uint64_t stretchBytes = odd.size() + kStretch - 1;
  files.addGeneratedFile("Activity.001", 4 * stretchBytes,
                         [&](uint64_t offset, char* out, size_t count) {
                           for (size_t i = 0; i < count; ++i) {
                             const uint64_t at = (offset + i) % stretchBytes;
                             out[i] = at < odd.size() ? odd[at] : '\n';
                           }
                         });
  FileChannels channels(files);
  channels.openFile("Activity.001", 1, FileMode::kInput);
  CollectingSink sink;
  readActivityLog(channels, 1, sink, noSignal, kFirst);
  const auto leftOut = [](int64_t number) {
    return std::pair(number, LeftOutReason::kNotCallerShape);
  };
  EXPECT_EQ(sink.leftOut,
            (std::vector{leftOut(kFirst), leftOut(kFirst + kStretch), leftOut(int64_t{1} << 31),
                         leftOut((int64_t{1} << 31) + kStretch)}));
}

TEST_F(ReadActivityLogTest, ReadsEveryLineAndNumbersTheLeftOutOnes) {
  files.addFile("Activity.001",
                "Board up\r\n"
                "08:05 JANE [V] - TOWN at 2400bps\r\n"
                "08:06 BAD [V - TOWN at 2400bps\r\n"
                "09:00 EVENT nightly\r\n"
                "09:10 BOB [V] - CITY at 9600bps");  // no final line end
  FileChannels channels(files);
  channels.openFile("Activity.001", 1, FileMode::kInput);
  CollectingSink sink;
  readActivityLog(channels, 1, sink, noSignal);
  ASSERT_EQ(sink.rows.size(), 3u);
  EXPECT_EQ(sink.rows[0].time, "08:05");
  EXPECT_EQ(sink.rows[1], eventRow("09:00"));
  EXPECT_EQ(sink.rows[2].name, "BOB" + spaces(18));
  EXPECT_EQ(sink.leftOut,
            (std::vector<std::pair<int64_t, LeftOutReason>>{{3, LeftOutReason::kNotCallerShape}}));
}

// A sink that refuses caller rows, as the run's does when a row would pass
// the text limit.
class RefusingSink : public CollectingSink {
 public:
  bool takeRow(const RowFields& row, RowKind kind) override {
    return kind == RowKind::kEvent && CollectingSink::takeRow(row, kind);
  }
};

TEST_F(ReadActivityLogTest, OddLinesAreLeftOutWithTheirReasonsAndTheRestIsRead) {
  files.addFile("Activity.001", "08:05 A [V] - T at 2400bps\r\n" + std::string(40000, 'x') +
                                    "\r\n08:06 EVENT B [V] - T at 2400bps\r\n"
                                    "08:07 C - X [Y] at 300bps\r\n");
  FileChannels channels(files);
  channels.openFile("Activity.001", 1, FileMode::kInput);
  RefusingSink sink;
  readActivityLog(channels, 1, sink, noSignal);
  EXPECT_EQ(sink.rows, std::vector<KeptRow>{eventRow("08:06")});
  EXPECT_EQ(sink.leftOut, (std::vector<std::pair<int64_t, LeftOutReason>>{
                              {1, LeftOutReason::kRowTooLong},
                              {2, LeftOutReason::kLineTooLong},
                              {3, LeftOutReason::kRowTooLong},
                              {4, LeftOutReason::kNotCallerShape},
                          }));
}

// The reader asks the seam it is given before each line: a signal that
// comes while a row is taken stops it before the next line.
TEST_F(ReadActivityLogTest, ASignalStopsTheReadingBeforeTheNextLine) {
  std::string log;
  for (int i = 0; i < 5; ++i) log += "08:0" + std::to_string(i) + " JANE [V] - TOWN at 2400bps\r\n";
  files.addFile("Activity.001", log);
  FileChannels channels(files);
  channels.openFile("Activity.001", 1, FileMode::kInput);
  CollectingSink sink;
  ScriptedInterrupts afterTwoRows([&] { return sink.rows.size() == 2 ? SIGTERM : 0; });
  try {
    readActivityLog(channels, 1, sink, afterTwoRows);
    ADD_FAILURE() << "the reading went on to the end";
  } catch (const RunInterrupted& interrupted) {
    EXPECT_EQ(interrupted.signal, SIGTERM);
  }
  EXPECT_EQ(sink.rows.size(), 2u);
  EXPECT_EQ(afterTwoRows.asked(), 3);
}

// A 0x1A before more than DOS's padding is told with the line that holds
// it and the bytes after it; the rows before it stand. At the end, alone,
// repeated or before line ends it is silent.
TEST_F(ReadActivityLogTest, A0x1ABeforeMoreThanPaddingIsToldWithItsLine) {
  const std::string caller = "08:05 JANE [V] - TOWN at 2400bps";
  struct Case {
    const char* what;
    std::string log;
    size_t rows;
    std::optional<std::pair<int64_t, int64_t>> endsEarly;
  } cases[] = {
      {"at the end", caller + "\r\n\x1A", 1, std::nullopt},
      {"ending the last line", caller + "\x1A", 1, std::nullopt},
      {"repeated as padding", caller + "\r\n\x1A\x1A\x1A\x1A", 1, std::nullopt},
      {"before line ends", caller + "\x1A\r\n\x1A\n", 1, std::nullopt},
      {"in mid-line",
       caller + "\r\n" + caller +
           "\x1A"
           "\r\n09:00 EVENT\r\n",
       2,
       {{2, 15}}},
      {"at a line's start", caller + "\r\n\x1A" + caller, 1, {{2, 32}}},
      {"after a CR alone",
       caller + "\r\x1A"
                "x",
       1,
       {{2, 1}}},
      {"first", "\x1A" + caller + "\r\n", 0, {{1, 34}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    files.addFile("Activity.001", c.log);
    FileChannels channels(files);
    channels.openFile("Activity.001", 1, FileMode::kInput);
    CollectingSink sink;
    readActivityLog(channels, 1, sink, noSignal);
    EXPECT_EQ(sink.rows.size(), c.rows);
    EXPECT_EQ(sink.endsEarly, c.endsEarly);
    EXPECT_TRUE(sink.leftOut.empty());
  }
}

TEST_F(ReadActivityLogTest, AnEmptyLogGivesNoRows) {
  for (const char* bytes : {"",
                            "\x1A"
                            "08:05 JANE [V] - TOWN at 2400bps\r\n"}) {
    files.addFile("Activity.001", bytes);
    FileChannels channels(files);
    channels.openFile("Activity.001", 1, FileMode::kInput);
    CollectingSink sink;
    readActivityLog(channels, 1, sink, noSignal);
    EXPECT_TRUE(sink.rows.empty());
    EXPECT_TRUE(sink.leftOut.empty()) << "no line, so none left out";
  }
}

}  // namespace
}  // namespace voxmere
