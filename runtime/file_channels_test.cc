#include "runtime/file_channels.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <memory>
#include <vector>

#include "runtime/memory_file_system.h"
#include "runtime/scripted_interrupts.h"
#include "testing/raised_error.h"
#include "testing/runtime_forms.h"

namespace voxmere {
namespace {

using namespace std::string_literals;

class FileChannelsTest : public ::testing::Test {
 protected:
  FileChannels& channels() { return *channels_; }
  // New channels, none open; the old ones close their handles.
  void startAfresh() { channels_ = std::make_unique<FileChannels>(files); }

  // Every line of a log holding `bytes`, read as the log reader does.
  std::vector<Text> linesOf(const std::string& bytes) {
    files.addFile("Activity.001", bytes);
    channels().openFile("Activity.001", 1, FileMode::kInput);
    std::vector<Text> lines;
    while (!channels().atEndOfFile(1)) lines.push_back(readLine(channels(), 1));
    channels().closeFiles({1});
    return lines;
  }

  // What a file holds after `lines` were appended to it.
  std::string appendTo(std::optional<std::string> existing, const std::vector<Text>& lines) {
    if (existing) files.addFile("WHO.RIP", *existing);
    channels().openFile("Who.rip", 2, FileMode::kAppend);
    for (const Text& line : lines) channels().writeLine(2, line);
    channels().closeFiles({2});
    return files.contents("WHO.RIP").value_or("<missing>");
  }

  MemoryFileSystem files;
  std::unique_ptr<FileChannels> channels_ = std::make_unique<FileChannels>(files);
};

// The size of a block of the file layer, where the buffer is filled anew.
constexpr size_t kBlock = kChannelBufferSize;

// Lines of "p" with CR LF, `bytes` in all, as a log's first lines.
std::pair<std::string, std::vector<Text>> linesFilling(size_t bytes) {
  std::pair<std::string, std::vector<Text>> filling;
  while (bytes > 0) {
    const size_t line = std::min<size_t>(bytes, 30000);
    filling.first += std::string(line - 2, 'p') + "\r\n";
    filling.second.push_back(Text(line - 2, 'p'));
    bytes -= line;
  }
  return filling;
}

// Where the end of a block falls inside a line or its line end.
TEST_F(FileChannelsTest, LinesAcrossTheEndOfABlock) {
  struct Case {
    const char* what;
    size_t before;  // bytes of the block before `bytes`
    std::string bytes;
    std::vector<Text> lines;
  } cases[] = {
      {"a line across it",
       kBlock - 100,
       std::string(20000, 'y') + "\r\nz",
       {Text(20000, 'y'), "z"}},
      {"CR LF split by it", kBlock - 11, "qqqqqqqqqq\r\nr", {"qqqqqqqqqq", "r"}},
      {"LF CR split by it", kBlock - 11, "qqqqqqqqqq\n\rr", {"qqqqqqqqqq", "r"}},
      {"CR NUL LF split by it", kBlock - 11, "qqqqqqqqqq\r\0\nr"s, {"qqqqqqqqqq", "r"}},
      {"CR at its end, then 0x1A", kBlock - 11, "qqqqqqqqqq\r\x1A", {"qqqqqqqqqq"}},
      {"CR LF at its end", kBlock - 12, "qqqqqqqqqq\r\nr", {"qqqqqqqqqq", "r"}},
      {"a CR of its own at its end", kBlock - 1, "\rr", {"", "r"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto [bytes, lines] = linesFilling(c.before);
    lines.insert(lines.end(), c.lines.begin(), c.lines.end());
    EXPECT_EQ(linesOf(bytes + c.bytes), lines);
    startAfresh();
  }
}

TEST_F(FileChannelsTest, ReaderByteRules) {
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<Text> lines;
  } cases[] = {
      {"CR LF", "abc\r\ndef\r\n", {"abc", "def"}},
      {"LF only", "a\nb\nc\n", {"a", "b", "c"}},
      {"CR only", "a\rb\rc", {"a", "b", "c"}},
      {"LF CR is one line end", "ab\n\rcd\r\n", {"ab", "cd"}},
      {"CR CR", "abc\r\r\ndef\r\n", {"abc", "", "def"}},
      {"LF LF", "a\n\nb", {"a", "", "b"}},
      {"LF CR LF", "a\n\r\nb", {"a", "", "b"}},
      {"CR NUL LF is one line end", "a\r\0\nb"s, {"a", "b"}},
      {"LF NUL CR is one line end", "a\n\0\rb"s, {"a", "b"}},
      {"mixed", "a\r\nb\nc\rd\n\re\r\n", {"a", "b", "c", "d", "e"}},
      {"NUL dropped wherever it stands", "a\0b\0\r\n\0"s, {"ab"}},
      {"a line of NUL only is no line", "a\r\n\0\0\r\nb"s, {"a", "", "b"}},
      {"last line without terminator", "one\r\ntwo", {"one", "two"}},
      {"trailing 0x1A", "abc\r\n\x1A", {"abc"}},
      {"0x1A in mid-log",
       "ab\r\ncd\x1A"
       "ef\r\ngh\r\n",
       {"ab", "cd"}},
      {"empty log", "", {}},
      {"0x1A first",
       "\x1A"
       "abc\r\n",
       {}},
      {"lone CR line", "\r\n", {""}},
      {"CR then other byte", "\rX", {"", "X"}},
      {"form feed is text", "\f\r\n", {"\f"}},
      {"every other control byte is text",
       "\t\x01\x0B\x0C\x0E\x19\x1B\x1F a\tb\x19\x19\r\n\x19",
       {"\t\x01\x0B\x0C\x0E\x19\x1B\x1F a\tb\x19\x19", "\x19"}},
      {"control bytes in a long line",
       std::string(40, '\t') + "x" + std::string(40, '\x19') + "\r\n",
       {std::string(40, '\t') + "x" + std::string(40, '\x19')}},
      {"300-byte line", std::string(300, 'x') + "\r\n", {Text(300, 'x')}},
      {"bytes 128-255 pass", "\x80\xFF\xB0\r\n", {"\x80\xFF\xB0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(linesOf(c.bytes), c.lines);
    startAfresh();
  }
}

// What follows the 0x1A that ended the data is read to the file's end:
// counted, and told apart from DOS's padding (line ends, more 0x1A bytes).
TEST_F(FileChannelsTest, WhatFollowsTheEndOfData) {
  const ScriptedInterrupts noSignal;
  struct Case {
    const char* what;
    std::string bytes;
    std::optional<AfterEndOfData> after;
  } cases[] = {
      {"no 0x1A", "ab\r\ncd\r\n", std::nullopt},
      {"an empty log", "", std::nullopt},
      {"0x1A last", "ab\r\n\x1A", AfterEndOfData{0, true, false}},
      {"0x1A ending the last line", "ab\x1A", AfterEndOfData{0, true, true}},
      {"padding of 0x1A", "ab\r\n\x1A\x1A\x1A", AfterEndOfData{2, true, false}},
      {"line ends after it", "ab\x1A\r\n\n\r\x1A", AfterEndOfData{5, true, true}},
      {"a line after it",
       "ab\r\n\x1A"
       "cd\r\n",
       AfterEndOfData{4, false, false}},
      {"NUL after it", "ab\x1A\0"s, AfterEndOfData{1, false, true}},
      {"0x1A after a CR alone",
       "ab\r\x1A"
       "c",
       AfterEndOfData{1, false, false}},
      {"0x1A first",
       "\x1A"
       "ab",
       AfterEndOfData{2, false, false}},
      {"bytes past the block", "ab\x1A" + std::string(2 * kBlock, '\r') + "x",
       AfterEndOfData{static_cast<int64_t>(2 * kBlock + 1), false, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    files.addFile("Activity.001", c.bytes);
    channels().openFile("Activity.001", 1, FileMode::kInput);
    while (!channels().atEndOfFile(1)) readLine(channels(), 1);
    EXPECT_EQ(channels().afterEndOfData(1, noSignal), c.after);
    EXPECT_EQ(channels().afterEndOfData(1, noSignal), c.after) << "asked again";
    channels().closeFiles({1});
    startAfresh();
  }
}

// Reading on to the file's end after an early 0x1A can take long on a
// large log: a signal stops it at the next block.
TEST_F(FileChannelsTest, ASignalStopsTheReadAfterTheEndOfData) {
  files.addFile("Activity.001", "ab\x1A" + std::string(10 * kBlock, 'x'));
  channels().openFile("Activity.001", 1, FileMode::kInput);
  while (!channels().atEndOfFile(1)) readLine(channels(), 1);
  const ScriptedInterrupts signalAtTheThirdBlock(
      [asked = 0]() mutable { return ++asked == 3 ? 15 : 0; });
  try {
    channels().afterEndOfData(1, signalAtTheThirdBlock);
    ADD_FAILURE() << "the read went on to the end";
  } catch (const RunInterrupted& stopped) {
    EXPECT_EQ(stopped.signal, 15);
  }
  EXPECT_EQ(signalAtTheThirdBlock.asked(), 3);
}

TEST_F(FileChannelsTest, ReadingPastTheEndIsError62) {
  files.addFile("EMPTY", "");
  channels().openFile("EMPTY", 1, FileMode::kInput);
  EXPECT_TRUE(channels().atEndOfFile(1));
  EXPECT_EQ(raisedErrorOf([&] { readLine(channels(), 1); }), 62);

  files.addFile("ONE", "x");
  channels().openFile("ONE", 3, FileMode::kInput);
  EXPECT_EQ(readLine(channels(), 3), "x");
  EXPECT_TRUE(channels().atEndOfFile(3));
  EXPECT_TRUE(channels().atEndOfFile(3));
  EXPECT_EQ(raisedErrorOf([&] { readLine(channels(), 3); }), 62);
}

TEST_F(FileChannelsTest, ALineOverTheTextLimitIsSkippedWithoutBeingKept) {
  files.addFile("LONG", std::string(kTextMax, 'x') + "\r\n" + std::string(kTextMax + 1, 'y') +
                            "\n" + std::string(1'000'000, 'z') + "\r\nend");
  channels().openFile("LONG", 1, FileMode::kInput);
  Text storage;
  EXPECT_EQ(channels().readLine(1, storage), std::string(kTextMax, 'x'));
  EXPECT_EQ(channels().readLine(1, storage), std::nullopt);
  EXPECT_EQ(channels().readLine(1, storage), std::nullopt);
  EXPECT_LE(storage.capacity(), 2u * kTextMax) << "a long line is not kept in memory";
  EXPECT_EQ(channels().readLine(1, storage), "end") << "the lines behind it are read as ever";
}

TEST_F(FileChannelsTest, AppendWritesOnlyANewFile) {
  EXPECT_EQ(appendTo(std::nullopt, {"new"}), "new\r\n") << "created";
  for (const std::string& old : {""s, "old\r\n"s, "old\x1A"s}) {
    startAfresh();
    files = MemoryFileSystem();
    files.addFile("WHO.RIP", old);
    EXPECT_EQ(raisedErrorOf([&] { channels().openFile("Who.rip", 2, FileMode::kAppend); }), 75);
    EXPECT_EQ(files.contents("WHO.RIP"), old) << "an existing file is never written";
  }
  startAfresh();
  files = MemoryFileSystem();
  files.addLink("WHO.RIP", "../elsewhere");
  EXPECT_EQ(raisedErrorOf([&] { channels().openFile("WHO.RIP", 2, FileMode::kAppend); }), 75);
  EXPECT_EQ(files.names(), std::vector<std::string>{"WHO.RIP"}) << "a link is never followed";
}

TEST_F(FileChannelsTest, WritesExactlyTheBytesAndCrLf) {
  EXPECT_EQ(appendTo(std::nullopt, {"\f"}), "\f\r\n");
  files = MemoryFileSystem();
  std::string written = appendTo(std::nullopt, {Text(500, 'w')});
  EXPECT_EQ(written.size(), 502u);
  EXPECT_EQ(written, std::string(500, 'w') + "\r\n");
  files = MemoryFileSystem();
  EXPECT_EQ(appendTo(std::nullopt, {"a\x1A\0b"s, ""}), "a\x1A\0b\r\n\r\n"s);
}

// Lines handed over in pieces of several lines, each already ending in
// CR LF, reach the file as the same lines written one by one do: the same
// bytes in the same blocks, across the ends of blocks.
TEST_F(FileChannelsTest, LinesWrittenInPiecesAsOneByOne) {
  std::vector<Text> lines;
  for (size_t i = 0; i < 3 * kChannelBufferSize / 80; ++i) lines.push_back(Text(i % 150, 'a'));
  lines.push_back(Text(kTextMax, 'b'));
  std::vector<std::string> pieces(1);
  for (size_t i = 0; i < lines.size(); ++i) {
    pieces.back() += lines[i] + "\r\n";
    if (i % 22 == 21) pieces.emplace_back();
  }
  for (bool inPieces : {false, true}) {
    SCOPED_TRACE(inPieces ? "in pieces" : "one by one");
    files = MemoryFileSystem();
    startAfresh();
    channels().openFile("OUT", 2, FileMode::kAppend);
    if (inPieces) {
      for (const std::string& piece : pieces) channels().writeLines(2, piece);
    } else {
      for (const Text& line : lines) channels().writeLine(2, line);
    }
    channels().closeFiles({2});
    std::string expected;
    for (const std::string& piece : pieces) expected += piece;
    EXPECT_EQ(files.contents("OUT"), expected);
    EXPECT_EQ(files.callCount(FileCall::kWrite),
              static_cast<int>((expected.size() + kChannelBufferSize - 1) / kChannelBufferSize));
  }
}

TEST_F(FileChannelsTest, LetterCaseOfNames) {
  files.addFile("ACTIVITY.001", "upper\r\n");
  files.addFile("activity.001", "lower\r\n");
  EXPECT_EQ(linesOf("exact\r\n"), std::vector<Text>{"exact"}) << "an exact match first";
  files.removeEntry("Activity.001");
  startAfresh();
  channels().openFile("Activity.001", 1, FileMode::kInput);
  EXPECT_EQ(readLine(channels(), 1), "upper") << "else the first in byte order";

  channels().openFile("Who.rip", 2, FileMode::kAppend);
  channels().closeFiles();
  EXPECT_EQ(files.contents("WHO.RIP"), "") << "a created file bears the upper-case name";
  EXPECT_FALSE(files.contents("Who.rip"));
}

TEST_F(FileChannelsTest, ReadsAndWritesInWholeBlocks) {
  const size_t size = 3 * kChannelBufferSize + kChannelBufferSize / 2;
  std::string log;
  while (log.size() < size) log += "12:00 some log line of the board\r\n";
  log.resize(size);
  files.addFile("Activity.001", log);
  channels().openFile("Activity.001", 1, FileMode::kInput);
  readLine(channels(), 1);
  int readsAfterFirstLine = files.callCount(FileCall::kRead);
  EXPECT_EQ(readsAfterFirstLine, 1);
  EXPECT_FALSE(channels().atEndOfFile(1));
  EXPECT_EQ(files.callCount(FileCall::kRead), readsAfterFirstLine)
      << "the end-of-file test costs no call while the buffer holds bytes";
  while (!channels().atEndOfFile(1)) readLine(channels(), 1);
  EXPECT_GE(files.callCount(FileCall::kRead), 4);
  EXPECT_LE(files.callCount(FileCall::kRead), 5);

  channels().openFile("OUT", 2, FileMode::kAppend);
  const size_t lines = 2 * kChannelBufferSize / 50 + 10;  // two blocks and a part
  for (size_t i = 0; i < lines; ++i) channels().writeLine(2, Text(48, 'o'));
  EXPECT_EQ(files.callCount(FileCall::kWrite), 2);
  channels().closeFiles({2});
  EXPECT_EQ(files.callCount(FileCall::kWrite), 3);
  EXPECT_EQ(files.contents("OUT")->size(), lines * 50);
}

TEST_F(FileChannelsTest, ClosingIsQuietAndAddsNothing) {
  channels().closeFiles({2});
  channels().closeFiles({0, 999});
  channels().closeFiles();
  channels().openFile("OUT", 2, FileMode::kAppend);
  channels().writeLine(2, "x");
  channels().closeFiles({2});
  channels().closeFiles({2});
  EXPECT_EQ(files.contents("OUT"), "x\r\n");
  EXPECT_EQ(files.openHandles(), 0);
}

struct ErrorCase {
  const char* what;
  std::function<void(MemoryFileSystem&)> setUp;
  std::function<void()> action;
  int error;
};

TEST_F(FileChannelsTest, EveryErrorNumber) {
  auto openLog = [&] { channels().openFile("Activity.001", 1, FileMode::kInput); };
  auto openBulletin = [&] { channels().openFile("Who.rip", 2, FileMode::kAppend); };
  auto readAll = [&] {
    channels().openFile("Activity.001", 1, FileMode::kInput);
    while (!channels().atEndOfFile(1)) readLine(channels(), 1);
  };
  auto writeMany = [&] {  // more than a block
    channels().openFile("Who.rip", 2, FileMode::kAppend);
    for (size_t i = 0; i < kChannelBufferSize / 62 + 2; ++i) channels().writeLine(2, Text(60, 'x'));
  };
  auto withLog = [](MemoryFileSystem& fs) { fs.addFile("Activity.001", "line\r\n"); };
  auto failing = [](FileCall call, FileFailure failure) {
    return [=](MemoryFileSystem& fs) {
      fs.addFile("Activity.001", "line\r\n");
      fs.failCall(call, failure);
    };
  };
  using F = FileFailure;
  using C = FileCall;
  const ErrorCase cases[] = {
      {"channel 0", withLog, [&] { channels().openFile("Activity.001", 0, FileMode::kInput); }, 52},
      {"channel 256", withLog, [&] { channels().openFile("Activity.001", 256, FileMode::kInput); },
       52},
      {"empty name", withLog, [&] { channels().openFile("", 1, FileMode::kInput); }, 52},
      {"read unopened", withLog, [&] { readLine(channels(), 4); }, 52},
      {"write unopened", withLog, [&] { channels().writeLine(4, "x"); }, 52},
      {"write lines unopened", withLog, [&] { channels().writeLines(4, "x\r\n"); }, 52},
      {"end test unopened", withLog, [&] { channels().atEndOfFile(300); }, 52},
      {"missing log", [](MemoryFileSystem&) {}, openLog, 53},
      {"log is a directory", [](MemoryFileSystem& fs) { fs.addDirectory("Activity.001"); }, openLog,
       53},
      {"drive not ready at open", failing(C::kOpenForReading, F::kDriveNotReady), openLog, 53},
      {"write on input", withLog,
       [&] {
         openLog();
         channels().writeLine(1, "x");
       },
       54},
      {"write lines on input", withLog,
       [&] {
         openLog();
         channels().writeLines(1, "x\r\n");
       },
       54},
      {"end test on append", withLog,
       [&] {
         openBulletin();
         channels().atEndOfFile(2);
       },
       54},
      {"channel in use", withLog,
       [&] {
         openLog();
         channels().openFile("OTHER", 1, FileMode::kAppend);
       },
       55},
      {"append of a file open for input", withLog,
       [&] {
         openLog();
         channels().openFile("ACTIVITY.001", 2, FileMode::kAppend);
       },
       55},
      {"input of a file open for append", withLog,
       [&] {
         openBulletin();
         channels().openFile("who.rip", 3, FileMode::kInput);
       },
       55},
      {"read device failure", failing(C::kRead, F::kDeviceFailure), readAll, 57},
      {"write device failure", failing(C::kWrite, F::kDeviceFailure), writeMany, 57},
      {"disk full", [](MemoryFileSystem& fs) { fs.setFreeSpace(700); }, writeMany, 61},
      {"read on append", withLog,
       [&] {
         openBulletin();
         readLine(channels(), 2);
       },
       62},
      {"no free handle for input", failing(C::kOpenForReading, F::kNoFreeHandle), openLog, 67},
      {"no free handle for append", failing(C::kCreateNew, F::kNoFreeHandle), openBulletin, 67},
      {"directory full", failing(C::kCreateNew, F::kDirectoryFull), openBulletin, 67},
      {"sharing violation on input", failing(C::kOpenForReading, F::kSharingViolation), openLog,
       70},
      {"sharing violation on append", failing(C::kCreateNew, F::kSharingViolation), openBulletin,
       70},
      {"write-protected medium", failing(C::kWrite, F::kWriteProtected), writeMany, 70},
      {"drive not ready", failing(C::kRead, F::kDriveNotReady), readAll, 71},
      {"unreadable medium", failing(C::kRead, F::kUnreadableMedium), readAll, 72},
      {"an existing bulletin", [](MemoryFileSystem& fs) { fs.addFile("WHO.RIP", "old", true); },
       openBulletin, 75},
      {"access refused on input", failing(C::kOpenForReading, F::kAccessRefused), openLog, 75},
      {"creation refused", failing(C::kCreateNew, F::kAccessRefused), openBulletin, 75},
      {"directory not found for input", failing(C::kFindFile, F::kDirectoryNotFound), openLog, 76},
      {"directory not found for append", failing(C::kCreateNew, F::kDirectoryNotFound),
       openBulletin, 76},
      {"flush to disk fails", failing(C::kFlushToDisk, F::kUnreadableMedium),
       [&] {
         openBulletin();
         channels().writeLine(2, "x");
         channels().flushToDisk(2);
       },
       57},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.what);
    startAfresh();
    files = MemoryFileSystem();
    c.setUp(files);
    EXPECT_EQ(raisedErrorOf(c.action), c.error);
    // As at the end of a run: what is still open is written out and closed.
    raisedErrorOf([&] { channels().closeFiles(); });
    EXPECT_EQ(files.openHandles(), 0) << "every handle is closed at the end";
  }
}

// The raised error of `body`, whole.
std::optional<RaisedRunError> raisedBy(const std::function<void()>& body) {
  try {
    body();
  } catch (const RaisedRunError& raised) {
    return raised;
  }
  return std::nullopt;
}

TEST_F(FileChannelsTest, ErrorsNameTheFileAndCarryTheSystemsReason) {
  files.addFile("ACTIVITY.001", std::string(600, 'x'));
  files.failCall(FileCall::kRead, FileFailure::kDeviceFailure, 2);
  auto read = raisedBy([&] {
    channels().openFile("Activity.001", 1, FileMode::kInput);
    while (!channels().atEndOfFile(1)) readLine(channels(), 1);
  });
  ASSERT_TRUE(read);
  EXPECT_EQ(read->error, RunError::kDeviceIoError);
  EXPECT_EQ(read->file, "ACTIVITY.001") << "as its directory entry was found";
  EXPECT_EQ(read->systemError, EIO);

  files.setFreeSpace(100);
  auto full = raisedBy([&] {
    channels().openFile("WHO.TMP", 2, FileMode::kAppend, "WHO.RIP");
    channels().writeLine(2, Text(kChannelBufferSize, 'y'));
  });
  ASSERT_TRUE(full);
  EXPECT_EQ(full->error, RunError::kDiskFull);
  EXPECT_EQ(full->file, "WHO.RIP") << "the name the sysop knows";
  EXPECT_EQ(full->systemError, ENOSPC);
}

TEST_F(FileChannelsTest, InputChannelsMayShareAFile) {
  files.addFile("Activity.001", "a\r\n");
  channels().openFile("Activity.001", 1, FileMode::kInput);
  channels().openFile("activity.001", 2, FileMode::kInput);
  EXPECT_EQ(readLine(channels(), 2), "a");
  EXPECT_EQ(readLine(channels(), 1), "a");
}

TEST_F(FileChannelsTest, DiskFullKeepsWhatWasStoredAndClosesTheChannel) {
  files.setFreeSpace(600);
  EXPECT_EQ(raisedErrorOf([&] {
              channels().openFile("Who.rip", 2, FileMode::kAppend);
              // Lines of 100 bytes, more than a block of them.
              for (size_t i = 0; i <= kChannelBufferSize / 100; ++i) {
                channels().writeLine(2, Text(98, 'x'));
              }
            }),
            61);
  std::string expected;
  for (int i = 0; i < 6; ++i) expected += Text(98, 'x') + "\r\n";
  EXPECT_EQ(files.contents("WHO.RIP"), expected.substr(0, 600));
  EXPECT_EQ(files.openHandles(), 0);
}

}  // namespace
}  // namespace voxmere
