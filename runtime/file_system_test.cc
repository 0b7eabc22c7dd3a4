// The real file system, in a scratch directory.
#include "runtime/file_system.h"

#include <gtest/gtest.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "runtime/failing_folder_calls.h"
#include "runtime/file_channels.h"
#include "runtime/memory_file_system.h"
#include "runtime/posix_file_system.h"
#include "runtime/scripted_interrupts.h"
#include "testing/raised_error.h"
#include "testing/runtime_forms.h"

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
  ScriptedInterrupts noSignal;
  PosixFileSystem real{noSignal};
  fs::path dir_;
  fs::path previous_;
};

TEST_F(RealFilesTest, FindsOrdinaryFilesIgnoringCase) {
  write("ACTIVITY.001", "x");
  fs::create_directory("who.rip");
  EXPECT_EQ(real.findFile("Activity.001").value, "ACTIVITY.001");
  EXPECT_EQ(real.findFile("Who.rip").error.failure, FileFailure::kNotFound)
      << "a directory is no file";
  EXPECT_EQ(real.findFile("missing/Activity.001").error.failure, FileFailure::kDirectoryNotFound);
}

TEST_F(RealFilesTest, ErrorsMadeForReal) {
  FileChannels channels(real);
  write("WHO.RIP", "old");
  ::chmod("WHO.RIP", 0444);
  fs::create_directory("ACTIVITY.001");
  EXPECT_EQ(raisedErrorOf([&] { channels.openFile("Who.rip", 2, FileMode::kAppend); }), 75)
      << "an existing file is never written, also for root";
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

TEST_F(RealFilesTest, ReadsToTheEndMarkerAndCreatesUpperCase) {
  FileChannels channels(real);
  write("log.txt", "one\r\ntwo\r\n\x1A");
  channels.openFile("LOG.TXT", 1, FileMode::kInput);
  EXPECT_EQ(readLine(channels, 1), "one");
  EXPECT_EQ(readLine(channels, 1), "two");
  EXPECT_TRUE(channels.atEndOfFile(1));
  EXPECT_EQ(raisedErrorOf([&] { channels.openFile("log.txt", 2, FileMode::kAppend); }), 55);
  channels.closeFiles({1});
  channels.openFile("new.rip", 3, FileMode::kAppend);
  channels.writeLine(3, "three");
  channels.closeFiles();
  std::ifstream created("NEW.RIP", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(created), {}), "three\r\n");
  EXPECT_FALSE(fs::exists("new.rip"));
}

TEST_F(RealFilesTest, EntriesOfEveryKindAreFoundAndLinksNeverFollowed) {
  write("WHO.RIP", "a");
  write("Who.Rip", "b");
  ::chmod("Who.Rip", 0444);
  fs::create_directory("wHo.rip");
  write(dir_.string() + ".outside", "outside");
  fs::create_symlink(dir_.string() + ".outside", "who.rip");
  FileResult<std::vector<DirectoryEntry>> found = real.findEntries("Who.rip");
  ASSERT_TRUE(found.ok());
  EXPECT_EQ(found.value, (std::vector<DirectoryEntry>{{"WHO.RIP", EntryKind::kFile},
                                                      {"Who.Rip", EntryKind::kReadOnlyFile},
                                                      {"wHo.rip", EntryKind::kDirectory},
                                                      {"who.rip", EntryKind::kLink}}));
  // One entry at a time, by its exact name.
  ASSERT_EQ(::mkfifo("WHO.FIFO", 0600), 0);
  for (const auto& [name, kind] : std::vector<std::pair<std::string, std::optional<EntryKind>>>{
           {"WHO.RIP", EntryKind::kFile},
           {"Who.Rip", EntryKind::kReadOnlyFile},
           {"wHo.rip", EntryKind::kDirectory},
           {"who.rip", EntryKind::kLink},
           {"WHO.FIFO", EntryKind::kOther},
           {"WHO.BBS", std::nullopt}}) {
    FileResult<std::optional<EntryKind>> entry = real.entryKind(name);
    EXPECT_TRUE(entry.ok()) << name;
    EXPECT_EQ(entry.value, kind) << name;
  }
  EXPECT_EQ(real.entryKind("WHO.RIP/x").error.systemError, ENOTDIR);

  EXPECT_EQ(real.createNew("who.rip").error.systemError, EEXIST) << "not through the link";
  EXPECT_TRUE(real.removeEntry("who.rip").ok());
  EXPECT_FALSE(fs::is_symlink("who.rip"));
  std::ifstream outside(dir_.string() + ".outside");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(outside), {}), "outside")
      << "the link went, its target stayed";
  fs::remove(dir_.string() + ".outside");

  EXPECT_TRUE(real.rename("WHO.RIP", "Who.Rip").ok()) << "a rename replaces the entry";
  EXPECT_EQ(real.findEntries("who.rip").value.size(), 2u);
}

// A listing that fails part-way is a failure, never a shorter listing: the
// opening of the folder, the read after any number of entries, the status
// of any entry read. An entry that went away (ENOENT) is passed over.
TEST_F(RealFilesTest, AListingThatFailsPartWayIsAFailure) {
  write("ACTIVITY.001", "log");
  write("who.rip", "old");
  ::chmod("who.rip", 0444);
  fs::create_directory("WHO.RIP");
  write("other", "x");
  const std::vector<std::string> names = {"ACTIVITY.001", "WHO.RIP", "other", "who.rip"};
  using Call = FailingFolderCalls::Call;
  std::vector<FailingFolderCalls::Plan> plans = {{.call = Call::kOpen}};
  for (int read = 0; read <= static_cast<int>(names.size()) + 2; ++read) {
    plans.push_back({.call = Call::kRead, .entriesRead = read});
  }
  for (const std::string& name : names) plans.push_back({.call = Call::kStatus, .entry = name});
  struct Listing {
    const char* what;
    std::function<FileError(FileSystem&)> list;
  } listings[] = {
      {"finding a file", [](FileSystem& files) { return files.findFile("Activity.001").error; }},
      {"finding entries", [](FileSystem& files) { return files.findEntries("Who.Rip").error; }},
      {"listing the folder", [](FileSystem& files) { return files.listFolder(".").error; }},
  };
  for (const Listing& listing : listings) {
    for (FailingFolderCalls::Plan plan : plans) {
      for (int error : {EIO, EACCES}) {
        plan.error = error;
        SCOPED_TRACE(std::string(listing.what) + ", " + plan.what());
        FailingFolderCalls calls(plan);
        PosixFileSystem files(noSignal, calls);
        const FileError result = listing.list(files);
        if (plan.call != Call::kStatus) {
          EXPECT_TRUE(calls.failed());
        }
        EXPECT_EQ(result.systemError, calls.failed() ? error : 0);
        EXPECT_EQ(result.ok(), !calls.failed());
      }
    }
  }
  FailingFolderCalls gone({.call = Call::kStatus, .entry = "who.rip", .error = ENOENT});
  PosixFileSystem files(noSignal, gone);
  EXPECT_EQ(files.findEntries("WHO.RIP").value,
            (std::vector<DirectoryEntry>{{"WHO.RIP", EntryKind::kDirectory}}));
  EXPECT_TRUE(gone.failed());
}

TEST_F(RealFilesTest, AFolderIsNamedByItsFullPath) {
  fs::create_directory("sub");
  const std::string here = fs::current_path().string();
  EXPECT_EQ(real.folderPathOf("WHO.RIP"), here);
  EXPECT_EQ(real.folderPathOf("sub/WHO.RIP"), here + "/sub");
  EXPECT_EQ(real.folderPathOf("/srv/bbs/WHO.RIP"), "/srv/bbs");
  EXPECT_EQ(real.folderPathOf("/WHO.RIP"), "/");
  fs::current_path("sub");
  fs::remove(fs::current_path());
  EXPECT_EQ(real.folderPathOf("WHO.RIP"), "the current folder") << "a folder that went away";
  fs::current_path(dir_);
}

// The real folder and the double list the same entries and tell the same
// file apart from its link and from a copy.
TEST_F(RealFilesTest, AFolderListedAndAnOpenFileKnownByItsEntry) {
  write("page.png", "x");
  write("copy.png", "x");
  fs::create_directory("sub");
  write("sub/inner", "y");
  fs::create_symlink("page.png", "link.png");
  ASSERT_EQ(::mkfifo("fifo.png", 0600), 0);
  MemoryFileSystem memory;
  memory.addFile("page.png", "x");
  memory.addFile("copy.png", "x");
  memory.addDirectory("sub");
  memory.addFile("sub/inner", "y");
  memory.addLink("link.png", "page.png");
  memory.addSpecialFile("fifo.png");

  for (FileSystem* files : std::initializer_list<FileSystem*>{&real, &memory}) {
    SCOPED_TRACE(files == &real ? "the real folder" : "the double");
    FileResult<std::vector<DirectoryEntry>> listed = files->listFolder(".");
    ASSERT_TRUE(listed.ok());
    EXPECT_EQ(listed.value, (std::vector<DirectoryEntry>{{"copy.png", EntryKind::kFile},
                                                         {"fifo.png", EntryKind::kOther},
                                                         {"link.png", EntryKind::kLink},
                                                         {"page.png", EntryKind::kFile},
                                                         {"sub", EntryKind::kDirectory}}));
    EXPECT_EQ(files->listFolder("sub").value,
              (std::vector<DirectoryEntry>{{"inner", EntryKind::kFile}}));
    EXPECT_EQ(files->listFolder("missing").error.failure, FileFailure::kNotFound);

    FileResult<FileHandle> open = files->openForReading("page.png");
    ASSERT_TRUE(open.ok());
    EXPECT_TRUE(files->sameFile(open.value, "page.png").value);
    EXPECT_FALSE(files->sameFile(open.value, "copy.png").value);
    EXPECT_FALSE(files->sameFile(open.value, "link.png").value) << "the link is not the file";
    FileResult<bool> missing = files->sameFile(open.value, "missing.png");
    EXPECT_TRUE(missing.ok());
    EXPECT_FALSE(missing.value);
    files->close(open.value);

    FileResult<FileHandle> throughLink = files->openForReading("link.png");
    ASSERT_TRUE(throughLink.ok());
    EXPECT_TRUE(files->sameFile(throughLink.value, "page.png").value);
    files->close(throughLink.value);
  }
}

// Read-only is a file whose permission bits grant write access to nobody:
// a write bit for the group or the others is enough to be writable.
TEST_F(RealFilesTest, ReadOnlyIsNoWriteBitForAnybody) {
  for (mode_t mode : {0444, 0464, 0446, 0644}) {
    write("WHO.RIP", "old");
    ::chmod("WHO.RIP", mode);
    FileResult<std::vector<DirectoryEntry>> found = real.findEntries("WHO.RIP");
    ASSERT_TRUE(found.ok());
    EXPECT_EQ(found.value,
              (std::vector<DirectoryEntry>{
                  {"WHO.RIP", mode == 0444 ? EntryKind::kReadOnlyFile : EntryKind::kFile}}))
        << std::oct << mode;
    fs::remove("WHO.RIP");
  }
}

TEST_F(RealFilesTest, ACreatedFileIsWritableByItsOwnerWhateverTheUmask) {
  mode_t previous = ::umask(0222);
  FileResult<FileHandle> created = real.createNew("WHO.TMP");
  ::umask(previous);
  ASSERT_TRUE(created.ok());
  EXPECT_TRUE(real.flushToDisk(created.value).ok());
  real.close(created.value);
  struct stat status;
  ASSERT_EQ(::stat("WHO.TMP", &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0644u) << "the owner's write bit, the rest by the umask";
}

// A file many times the stretch that goes to the disk early, written in
// pieces that straddle its boundaries, and a pipe, which has no stretches:
// every byte lands where it was written.
TEST_F(RealFilesTest, EarlyWritebackKeepsEveryByteInPlace) {
  std::string bytes(20 * 1024 * 1024 + 12345, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 131) >> 7);
  FileResult<FileHandle> created = real.createNew("WHO.TMP");
  ASSERT_TRUE(created.ok());
  for (size_t at = 0; at < bytes.size(); at += 65521) {
    const size_t piece = std::min<size_t>(65521, bytes.size() - at);
    ASSERT_EQ(real.write(created.value, bytes.data() + at, piece).value, piece);
  }
  ASSERT_TRUE(real.flushToDisk(created.value).ok());
  real.close(created.value);
  std::ifstream in("WHO.TMP", std::ios::binary);
  EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(in), {}) == bytes);

  int pipeEnds[2];
  ASSERT_EQ(::pipe(pipeEnds), 0);
  EXPECT_EQ(real.write(pipeEnds[1], "abc", 3).value, 3u);
  char back[3];
  EXPECT_EQ(::read(pipeEnds[0], back, 3), 3);
  EXPECT_EQ(std::string(back, 3), "abc");
  ::close(pipeEnds[0]);
  ::close(pipeEnds[1]);
}

// The stretch a write completes, handed to the disk at once: each whole
// stretch of 8 MiB once, by the write that ends in it or past it.
TEST(CompletedStretch, EachWholeStretchByTheWriteThatCompletesIt) {
  constexpr int64_t k64K = 64 * 1024;
  constexpr int64_t k8M = kWritebackStretch;
  struct Case {
    const char* what;
    int64_t end;
    int64_t written;
    std::optional<FileStretch> stretch;
  } cases[] = {
      {"nothing written", 0, 0, std::nullopt},
      {"the first block", k64K, k64K, std::nullopt},
      {"the block before the first stretch's end", k8M - 1, k64K, std::nullopt},
      {"the block that ends at 8 MiB", k8M, k64K, FileStretch{0, k8M}},
      {"a block across 8 MiB", k8M + 100, k64K, FileStretch{0, k8M}},
      {"the block that starts at 8 MiB", k8M + k64K, k64K, std::nullopt},
      {"the block after 8 MiB", k8M + 2 * k64K, k64K, std::nullopt},
      {"the block that ends at 16 MiB", 2 * k8M, k64K, FileStretch{k8M, k8M}},
      {"the block that ends at 80 MiB", 10 * k8M, k64K, FileStretch{9 * k8M, k8M}},
      {"one write of three stretches: the last", 3 * k8M + 5, 3 * k8M + 5,
       FileStretch{2 * k8M, k8M}},
      {"a write of nothing at 8 MiB", k8M, 0, std::nullopt},
      {"no position known", -1, k64K, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(completedStretch(c.end, c.written), c.stretch);
  }
}

// The flush asks the system to put the file on the disk: a handle that
// cannot be flushed is an error, never a quiet success.
TEST_F(RealFilesTest, FlushingToDiskAsksTheSystem) {
  int pipeEnds[2];
  ASSERT_EQ(::pipe(pipeEnds), 0);
  const FileError pipe = real.flushToDisk(pipeEnds[1]);
  EXPECT_FALSE(pipe.ok());
  EXPECT_EQ(pipe.systemError, EINVAL) << "a pipe is no file on a disk";
  ::close(pipeEnds[0]);
  ::close(pipeEnds[1]);
  const FileError closed = real.flushToDisk(pipeEnds[1]);
  EXPECT_FALSE(closed.ok());
  EXPECT_EQ(closed.systemError, EBADF);
}

// In a child process whose fchmod fails with `error`, as on a mount that
// keeps no permission bits: the outcome of createNew under `umask`, as
// 0 (created and kept), the errno it failed with, or -1 when no filter
// could be set (qemu-user, for one, refuses seccomp).
int createNewWithFchmodFailing(int error, mode_t umask) {
  pid_t child = ::fork();
  if (child == 0) {
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_fchmod, 0, 1),
        BPF_STMT(BPF_RET | BPF_K,
                 SECCOMP_RET_ERRNO | (static_cast<unsigned>(error) & SECCOMP_RET_DATA)),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
        ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0) {
      ::_exit(255);
    }
    ::umask(umask);
    const ScriptedInterrupts noSignal;
    PosixFileSystem real(noSignal);
    FileResult<FileHandle> created = real.createNew("WHO.TMP");
    if (!created.ok()) ::_exit(::access("WHO.TMP", F_OK) == 0 ? 254 : created.error.systemError);
    ::_exit(::access("WHO.TMP", F_OK) == 0 ? 0 : 253);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status)) return -2;
  return WEXITSTATUS(status) == 255 ? -1 : WEXITSTATUS(status);
}

// A FUSE FAT mount answers fchmod with ENOSYS, and vfat with EPERM: a file
// whose owner may write needs no fchmod, and one that lacks the bit is kept
// all the same. Other failures stay failures, and the file goes again.
TEST_F(RealFilesTest, AFileSystemWithoutPermissionBitsIsNoError) {
#ifdef VOXMERE_UNDER_EMULATION
  GTEST_SKIP() << "under qemu-user a seccomp filter would see the emulator's own system calls";
#endif
  struct Case {
    int fchmodError;
    mode_t umask;
    int outcome;  // 0 or the errno createNew fails with
  } cases[] = {
      {ENOSYS, 0022, 0},  {EIO, 0022, 0},   {ENOSYS, 0222, 0},
      {ENOTSUP, 0222, 0}, {EPERM, 0222, 0}, {EIO, 0222, EIO},
  };
  for (const Case& c : cases) {
    char umask[8];
    std::snprintf(umask, sizeof umask, "%04o", static_cast<unsigned>(c.umask));
    SCOPED_TRACE(std::string("fchmod fails with ") + std::strerror(c.fchmodError) + ", umask " +
                 umask);
    int outcome = createNewWithFchmodFailing(c.fchmodError, c.umask);
    if (outcome == -1) GTEST_SKIP() << "no seccomp filter can be set here to make fchmod fail";
    EXPECT_EQ(outcome, c.outcome) << (outcome > 0 ? std::strerror(outcome) : "");
    fs::remove("WHO.TMP");
  }
}

TEST_F(RealFilesTest, TheSameFileIsTheSameDeviceAndInode) {
  FileResult<FileHandle> created = real.createNew("WHO.TMP");
  ASSERT_TRUE(created.ok());
  write("who.rip", "old");
  fs::create_symlink("WHO.TMP", "Who.Rip");
  EXPECT_EQ(real.sameFile(created.value, "WHO.TMP").value, true);
  EXPECT_EQ(real.sameFile(created.value, "who.rip").value, false);
  EXPECT_EQ(real.sameFile(created.value, "Who.Rip").value, false) << "a link is not followed";
  ASSERT_TRUE(real.rename("WHO.TMP", "WHO.RIP").ok());
  EXPECT_EQ(real.sameFile(created.value, "WHO.RIP").value, true) << "the file keeps its inode";
  EXPECT_EQ(real.sameFile(created.value, "WHO.TMP").value, false) << "no entry of that name";
  real.close(created.value);
}

// What openRegularFile, findFolder and linkTarget give over the entries
// that both the real file system and the double hold (below): only a
// regular file is opened, whatever a link points to, and nothing waits.
void expectOnlyRegularFilesOpened(FileSystem& files) {
  const struct {
    const char* name;
    EntryKind kind;
    uint64_t size;
  } kCases[] = {
      {"plain", EntryKind::kFile, 5},       {"kept", EntryKind::kReadOnlyFile, 3},
      {"via/inner", EntryKind::kFile, 4},  // a link to a folder on the way is followed
      {"outside", EntryKind::kLink, 0},    // to a file outside the folder
      {"dangling", EntryKind::kLink, 0},    {"to-fifo", EntryKind::kLink, 0},
      {"fifo", EntryKind::kOther, 0},  // no writer: an open that waited would wait for ever
      {"folder", EntryKind::kDirectory, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    FileResult<RegularFile> found = files.openRegularFile(c.name);
    ASSERT_TRUE(found.ok()) << found.error.systemError;
    EXPECT_EQ(found.value.kind, c.kind);
    EXPECT_EQ(found.value.opened(), c.size > 0);
    if (!found.value.opened()) continue;
    EXPECT_EQ(found.value.size, c.size);
    std::string bytes(c.size + 1, '\0');
    EXPECT_EQ(files.read(found.value.handle, bytes.data(), bytes.size()).value, c.size);
    files.close(found.value.handle);
  }
  EXPECT_EQ(files.openRegularFile("missing").error.systemError, ENOENT);

  EXPECT_EQ(files.findFolder("FOLDER").value, "folder");
  EXPECT_EQ(files.findFolder("VIA").value, "via") << "a link to a folder is followed";
  EXPECT_EQ(files.findFolder("plain").error.systemError, ENOENT);
  EXPECT_EQ(files.findFolder("outside").error.systemError, ENOENT);
  EXPECT_EQ(files.linkTarget("dangling").value, "nothing-here");
  EXPECT_EQ(files.linkTarget("plain").error.systemError, EINVAL);
}

TEST_F(RealFilesTest, OnlyARegularFileIsOpenedAsOne) {
  write("plain", "bytes");
  write("kept", "old");
  ::chmod("kept", 0444);
  fs::create_directory("folder");
  write("folder/inner", "four");
  fs::create_symlink("folder", "via");
  write(dir_.string() + ".outside", "outside");
  fs::create_symlink(dir_.string() + ".outside", "outside");
  fs::create_symlink("nothing-here", "dangling");
  ASSERT_EQ(::mkfifo("fifo", 0600), 0);
  fs::create_symlink("fifo", "to-fifo");
  expectOnlyRegularFilesOpened(real);
  fs::remove(dir_.string() + ".outside");
}

TEST(MemoryFileSystemFolder, OnlyARegularFileIsOpenedAsOne) {
  MemoryFileSystem files;
  files.addFile("plain", "bytes");
  files.addFile("kept", "old", true);
  files.addDirectory("folder");
  files.addFile("folder/inner", "four");
  files.addLink("via", "folder");
  files.addFile("/elsewhere/outside", "outside");
  files.addLink("outside", "/elsewhere/outside");
  files.addLink("dangling", "nothing-here");
  files.addSpecialFile("fifo");
  files.addLink("to-fifo", "fifo");
  expectOnlyRegularFilesOpened(files);
  EXPECT_EQ(files.listFolder("via").value,
            (std::vector<DirectoryEntry>{{"inner", EntryKind::kFile}}));
}

// The double's folder that ignores letter case, as FAT does; one kind keeps
// the old entry's name on a rename over it, as Linux's vfat does.
TEST(MemoryFileSystemFolder, LetterCaseIgnoredAsOnFat) {
  for (LetterCase letterCase : {LetterCase::kIgnored, LetterCase::kIgnoredKeepingTheOldName}) {
    const bool keeps = letterCase == LetterCase::kIgnoredKeepingTheOldName;
    SCOPED_TRACE(keeps ? "keeping the old name" : "giving the new name");
    MemoryFileSystem files(letterCase);
    files.addFile("who.rip", "old");
    EXPECT_EQ(files.createNew("WHO.RIP").error.systemError, EEXIST);
    FileResult<FileHandle> created = files.createNew("WHO.TMP");
    ASSERT_TRUE(created.ok());
    ASSERT_EQ(files.write(created.value, "new", 3).value, 3u);
    EXPECT_EQ(files.findFile("WHO.RIP").value, "who.rip");
    ASSERT_TRUE(files.rename("who.tmp", "WHO.RIP").ok());
    const char* standing = keeps ? "who.rip" : "WHO.RIP";
    EXPECT_EQ(files.names(), std::vector<std::string>{standing});
    EXPECT_EQ(files.contents(standing), "new");
    EXPECT_EQ(files.findEntries("Who.Rip").value,
              (std::vector<DirectoryEntry>{{standing, EntryKind::kFile}}));
    for (const char* name : {"WHO.RIP", "who.rip", "Who.Rip"}) {
      EXPECT_EQ(files.sameFile(created.value, name).value, true) << name;
    }
    ASSERT_TRUE(files.removeEntry("Who.Rip").ok());
    EXPECT_EQ(files.names(), std::vector<std::string>{});
    EXPECT_EQ(files.sameFile(created.value, "WHO.RIP").value, false);
    files.close(created.value);
  }
  MemoryFileSystem significant;
  significant.addFile("who.rip", "old");
  ASSERT_TRUE(significant.createNew("WHO.RIP").ok());
  EXPECT_EQ(significant.names(), (std::vector<std::string>{"WHO.RIP", "who.rip"}));
}

TEST_F(RealFilesTest, TheFolderLockIsExclusive) {
  PosixFileSystem other(noSignal);
  EXPECT_EQ(real.lockFolder(false), FolderLock::kTaken);
  EXPECT_EQ(other.lockFolder(false), FolderLock::kBusy);
  real.unlockFolder();
  EXPECT_EQ(other.lockFolder(false), FolderLock::kTaken);
  EXPECT_TRUE(real.flushFolder().ok() || real.flushFolder().systemError == EINVAL);
}

}  // namespace
}  // namespace voxmere
