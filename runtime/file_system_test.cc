// The real file system, in a scratch directory.
#include "runtime/file_system.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "runtime/file_channels.h"
#include "runtime/posix_file_system.h"
#include "testing/raised_error.h"
#include "testing/value_forms.h"

namespace voxmere {
namespace {

namespace fs = std::filesystem;

TEST(ChooseDirectoryEntry, ExactFirstThenFirstInByteOrder) {
  struct Case {
    std::vector<std::string> entries;
    const char* wanted;
    std::optional<std::string> chosen;
  } cases[] = {
      {{"activity.001", "ACTIVITY.001", "Activity.001"}, "Activity.001", "Activity.001"},
      {{"activity.001", "ACTIVITY.001"}, "Activity.001", "ACTIVITY.001"},
      {{"acTivity.001"}, "Activity.001", "acTivity.001"},
      {{"Activity.0011", "Activity.00"}, "Activity.001", std::nullopt},
      {{}, "Who.rip", std::nullopt},
      {{"WHO.RIP\xC3"}, "who.rip\xE3", std::nullopt},  // only ASCII letters fold
  };
  for (const auto& c : cases) EXPECT_EQ(chooseDirectoryEntry(c.entries, c.wanted), c.chosen);
}

class RealFilesTest : public ::testing::Test {
 protected:
  RealFilesTest() {
    dir_ = fs::temp_directory_path() /
           ("voxmere-fs-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
    previous_ = fs::current_path();
    fs::current_path(dir_);
  }
  ~RealFilesTest() override {
    fs::current_path(previous_);
    fs::remove_all(dir_);
  }
  void write(const std::string& name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary) << bytes;
  }
  PosixFileSystem real;
  fs::path dir_;
  fs::path previous_;
};

TEST_F(RealFilesTest, FindsOrdinaryFilesIgnoringCase) {
  write("ACTIVITY.001", "x");
  fs::create_directory("who.rip");
  EXPECT_EQ(real.findFile("Activity.001").value, "ACTIVITY.001");
  EXPECT_EQ(real.findFile("Who.rip").failure, FileFailure::kNotFound) << "a directory is no file";
  EXPECT_EQ(real.findFile("missing/Activity.001").failure, FileFailure::kDirectoryNotFound);
}

TEST_F(RealFilesTest, ErrorsMadeForReal) {
  FileChannels channels(real);
  write("WHO.RIP", "old");
  ::chmod("WHO.RIP", 0444);
  fs::create_directory("ACTIVITY.001");
  EXPECT_EQ(raisedErrorOf([&] { channels.openFile("Who.rip", 2, FileMode::kAppend); }), 75)
      << "read-only, also for root";
  EXPECT_EQ(real.remove("WHO.RIP"), FileFailure::kAccessRefused);
  EXPECT_TRUE(fs::exists("WHO.RIP"));
  EXPECT_EQ(raisedErrorOf([&] { channels.openFile("Activity.001", 1, FileMode::kInput); }), 53)
      << "a directory where the log should be";
  EXPECT_EQ(raisedErrorOf([&] { channels.openFile("nowhere/Activity.001", 1, FileMode::kInput); }),
            76);
  EXPECT_EQ(raisedErrorOf([&] { channels.openFile("nowhere/WHO.RIP", 2, FileMode::kAppend); }), 76);
  fs::create_directory("OUT.RIP");
  EXPECT_EQ(raisedErrorOf([&] { channels.openFile("out.rip", 3, FileMode::kAppend); }), 75)
      << "a directory where the bulletin should be";
}

TEST_F(RealFilesTest, AppendsAfterTheEndMarkerAndCreatesUpperCase) {
  FileChannels channels(real);
  write("log.txt", "one\r\ntwo\r\n\x1A");
  channels.openFile("LOG.TXT", 1, FileMode::kInput);
  EXPECT_EQ(readLine(channels, 1), "one");
  EXPECT_EQ(readLine(channels, 1), "two");
  EXPECT_TRUE(channels.atEndOfFile(1));
  EXPECT_EQ(raisedErrorOf([&] { channels.openFile("log.txt", 2, FileMode::kAppend); }), 55);
  channels.closeFiles({1});
  channels.openFile("log.txt", 2, FileMode::kAppend);
  channels.openFile("new.rip", 3, FileMode::kAppend);
  channels.writeLine(2, "three");
  channels.closeFiles();
  std::ifstream appended("log.txt", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(appended), {}), "one\r\ntwo\r\nthree\r\n");
  EXPECT_TRUE(fs::exists("NEW.RIP"));
  EXPECT_FALSE(fs::exists("new.rip"));
}

}  // namespace
}  // namespace voxmere
