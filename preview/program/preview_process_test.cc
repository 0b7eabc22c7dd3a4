// The program itself on a real folder: what a FIFO, a link, a file size
// limit and signals in mid-run leave behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "preview/program/test_support.h"
#include "preview/raster/test_support.h"

namespace voxmere::preview {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The exit status of a shell command, or -1 when it did not exit.
int shell(const std::string& command) {
  int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class PreviewProcess : public ::testing::Test {
 protected:
  PreviewProcess() {
    bulletin = scratch.file("WHO.RIP");
    fs::copy_file(testDataPath("example_board.rip"), bulletin);
  }
  // The names in the folder ending in `suffix`, in order.
  std::vector<std::string> namesEndingIn(const std::string& suffix) const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(scratch.path())) {
      std::string name = entry.path().filename();
      if (name.ends_with(suffix)) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  // Every page file in the folder (whose name starts with `prefix`) is a
  // whole image.
  void expectWholePages(const std::string& prefix = "") const {
    for (const std::string& name : namesEndingIn(".png")) {
      if (!name.starts_with(prefix)) continue;
      std::string error;
      readPngColours(scratch.file(name), error);
      EXPECT_EQ(error, "") << name << " is not a whole image";
    }
  }
  // Runs the preview through the shell (for redirections and limits), with
  // its errors in a file; a preview that hangs is ended after 20 seconds.
  int preview(const std::string& arguments, const std::string& before = "") {
    return shell("cd " + scratch.path() + " && " + before + " timeout 20 " + program + " " +
                 arguments + " 2>errors");
  }
  std::string errors() const { return readFile(scratch.file("errors")); }

  ScratchDirectory scratch;
  std::string bulletin;
  std::string program = VOXMERE_PREVIEW_BIN;
};

TEST_F(PreviewProcess, AFifoOfAPagesNameIsRefusedAtOnce) {
  ASSERT_EQ(::mkfifo(scratch.file("WHO-2.png").c_str(), 0600), 0);
  EXPECT_EQ(preview("WHO.RIP"), 1) << "a FIFO must not block the preview";
  EXPECT_EQ(errors(),
            "voxmere-preview: WHO-2.png: is a FIFO or a device, not replaced; remove it, or name "
            "the pages after another OUTPUT\n");
  EXPECT_EQ(namesEndingIn(".png"), (std::vector<std::string>{"WHO-1.png", "WHO-2.png"}));
  EXPECT_TRUE(fs::is_fifo(scratch.file("WHO-2.png")));
  EXPECT_TRUE(namesEndingIn(".tmp").empty());
}

TEST_F(PreviewProcess, NoPageIsWrittenThroughALink) {
  std::ofstream(scratch.file("precious")) << "the sysop's own file";
  fs::create_symlink("precious", scratch.file("WHO-1.png"));
  fs::create_symlink(scratch.file("created-through-the-link"), scratch.file("out-1.png"));
  EXPECT_EQ(preview("WHO.RIP"), 1);
  EXPECT_EQ(errors(),
            "voxmere-preview: WHO-1.png: is a symbolic link, not replaced; remove it, or name "
            "the pages after another OUTPUT\n");
  EXPECT_EQ(preview("WHO.RIP out.png"), 1);
  EXPECT_EQ(errors(),
            "voxmere-preview: out-1.png: is a symbolic link, not replaced; remove it, or name "
            "the pages after another OUTPUT\n");
  EXPECT_EQ(readFile(scratch.file("precious")), "the sysop's own file");
  EXPECT_FALSE(fs::exists(scratch.file("created-through-the-link")));
  EXPECT_TRUE(namesEndingIn(".tmp").empty());
}

TEST_F(PreviewProcess, AFileSizeLimitFailsThePageAndLeavesNoPart) {
  std::ofstream(scratch.file("WHO-1.png")) << "the page before";
  EXPECT_EQ(preview("WHO.RIP", "ulimit -f 2 &&"), 1);
  EXPECT_EQ(errors(),
            "voxmere-preview: WHO-1.png: File too large; raise the limit on a file's size "
            "(ulimit -f), then run again\n");
  EXPECT_EQ(readFile(scratch.file("WHO-1.png")), "the page before");
  EXPECT_EQ(namesEndingIn(".png"), std::vector<std::string>{"WHO-1.png"});
  EXPECT_TRUE(namesEndingIn(".tmp").empty());
}

// Starts the preview with `arguments`, its standard input from `input` (a
// descriptor, or -1 for /dev/null), in the scratch folder.
pid_t start(const std::string& program, const std::string& folder,
            const std::vector<std::string>& arguments, int input = -1) {
  pid_t child = ::fork();
  if (child == 0) {
    if (::chdir(folder.c_str()) != 0) ::_exit(126);
    int in = input >= 0 ? input : ::open("/dev/null", O_RDONLY);
    ::dup2(in, STDIN_FILENO);
    int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, STDERR_FILENO);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments)
      argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  return child;
}

// A started preview, killed and reaped if a test leaves it running.
class Child {
 public:
  explicit Child(pid_t pid) : pid_(pid) {}
  ~Child() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  pid_t pid() const { return pid_; }

  // Its status, waiting at most 20 seconds; -1 if it did not end.
  int wait() {
    for (auto until = std::chrono::steady_clock::now() + 20s;
         std::chrono::steady_clock::now() < until;) {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return status;
      }
      std::this_thread::sleep_for(2ms);
    }
    return -1;
  }

 private:
  pid_t pid_;
};

// The preview's wait status under a limit of `kib` KiB on its address
// space, in the scratch folder, its standard error in the file "errors".
int previewUnder(const std::string& program, const std::string& folder, rlim_t kib,
                 const std::vector<std::string>& arguments) {
  pid_t child = ::fork();
  if (child == 0) {
    if (::chdir(folder.c_str()) != 0) ::_exit(126);
    ::dup2(::open("/dev/null", O_RDONLY), STDIN_FILENO);
    ::dup2(::open("/dev/null", O_WRONLY), STDOUT_FILENO);
    ::dup2(::open("errors", O_WRONLY | O_CREAT | O_TRUNC, 0644), STDERR_FILENO);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments)
      argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const rlimit limit{kib * 1024, kib * 1024};
    ::setrlimit(RLIMIT_AS, &limit);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  Child running(child);
  return running.wait();
}

// Under a limit on its address space, from the lowest at which the program
// starts up to where every run succeeds, each run writes its page or ends
// with one line and exit 1, never an abort, and leaves no temporary file.
// Some limit meets it short of memory.
TEST_F(PreviewProcess, RunningOutOfMemoryIsALineAndExit1) {
#if defined(VOXMERE_UNDER_SANITIZERS)
  GTEST_SKIP() << "the sanitizers reserve far more address space than any limit here leaves";
#elif defined(VOXMERE_UNDER_EMULATION)
  GTEST_SKIP() << "under qemu-user the limit binds the emulator's own address space";
#endif
  const std::vector<std::string> arguments = {"--page", "1", "WHO.RIP"};
  // Below some limit the loader cannot map the libraries, or make room for
  // them, and ends the process with 127 before the program starts.
  auto loaderFails = [](int status) { return WIFEXITED(status) && WEXITSTATUS(status) == 127; };
  rlim_t low = 256, high = 1024 * 1024;
  while (high - low > 32) {
    const rlim_t middle = (low + high) / 2;
    (loaderFails(previewUnder(program, scratch.path(), middle, arguments)) ? low : high) = middle;
  }
  int shortOfMemory = 0;
  for (rlim_t kib = high, succeeded = 0; succeeded < 24; kib += 32) {
    ASSERT_LT(kib, high + 64 * 1024) << "no run succeeds";
    SCOPED_TRACE(std::to_string(kib) + " KiB");
    fs::remove(scratch.file("WHO-1.png"));
    const int status = previewUnder(program, scratch.path(), kib, arguments);
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status << "; " << errors();
    succeeded = WEXITSTATUS(status) == 0 ? succeeded + 1 : 0;
    if (WEXITSTATUS(status) == 0) {
      EXPECT_EQ(namesEndingIn(".png"), std::vector<std::string>{"WHO-1.png"});
      expectWholePages();
    } else if (!loaderFails(status)) {
      ++shortOfMemory;
      EXPECT_EQ(WEXITSTATUS(status), 1);
      const std::string said = errors();
      EXPECT_TRUE(said.find("out of memory") != std::string::npos ||
                  said.find("Cannot allocate memory") != std::string::npos)
          << said;
      EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
      EXPECT_TRUE(namesEndingIn(".png").empty());
    }
    EXPECT_TRUE(namesEndingIn(".tmp").empty());
    if (::testing::Test::HasFailure()) return;
  }
  EXPECT_GT(shortOfMemory, 0) << "no limit met the preview short of memory";
}

// SIGTERM, SIGINT and SIGHUP at random moments of a run that writes many
// pages (once a random page is there, and a little later): the run ends by
// that signal, and whatever moment it came, every page file is whole and no
// temporary file is left.
TEST_F(PreviewProcess, ASignalInMidRunLeavesWholePagesAndNoTemporaryFile) {
  std::string many;
  for (int page = 0; page < 100; ++page) {
    many += "!|c0" + std::to_string(page % 10) + "\r\nx@PAUSE@\r\n";
  }
  std::ofstream(scratch.file("MANY.RIP"), std::ios::binary) << many;

  std::mt19937 random(20261222);
  int signalled = 0;
  for (int run = 0; run < 15; ++run) {
    int signal = std::array{SIGTERM, SIGINT, SIGHUP}[run % 3];
    std::string named = "run" + std::to_string(run);
    std::string awaited = scratch.file(
        named + "-" + std::to_string(std::uniform_int_distribution<int>(1, 80)(random)) + ".png");
    auto later = std::chrono::microseconds(std::uniform_int_distribution<int>(0, 3000)(random));
    Child child(start(program, scratch.path(), {"--all-pages", "MANY.RIP", named + ".png"}));
    for (int wait = 0; wait < 20000 && !fs::exists(awaited); ++wait) {
      std::this_thread::sleep_for(100us);
    }
    std::this_thread::sleep_for(later);
    ::kill(child.pid(), signal);
    int status = child.wait();
    ASSERT_NE(status, -1) << "the preview did not end";
    if (WIFSIGNALED(status)) {
      EXPECT_EQ(WTERMSIG(status), signal);
      ++signalled;
    } else {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_TRUE(namesEndingIn(".tmp").empty()) << "after signal " << signal << " once " << awaited
                                               << " was there, " << later.count() << " us later";
    expectWholePages(named + "-");
  }
  EXPECT_GT(signalled, 7) << "most signals came in mid-run";
}
// Two previews of one file at once write the same page names: each page's
// temporary file is its run's own, so both succeed and every page is whole.
TEST_F(PreviewProcess, TwoPreviewsAtOnceNeverMeet) {
  std::string many;
  for (int page = 0; page < 60; ++page)
    many += "!|c0" + std::to_string(page % 10) + "\r\nx@PAUSE@\r\n";
  std::ofstream(scratch.file("MANY.RIP"), std::ios::binary) << many;
  for (int round = 0; round < 3; ++round) {
    Child first(start(program, scratch.path(), {"MANY.RIP"}));
    Child second(start(program, scratch.path(), {"MANY.RIP"}));
    int firstStatus = first.wait(), secondStatus = second.wait();
    EXPECT_TRUE(WIFEXITED(firstStatus) && WEXITSTATUS(firstStatus) == 0);
    EXPECT_TRUE(WIFEXITED(secondStatus) && WEXITSTATUS(secondStatus) == 0);
  }
  EXPECT_EQ(namesEndingIn(".png").size(), 60u);
  expectWholePages();
  EXPECT_TRUE(namesEndingIn(".tmp").empty());
}

// A preview waiting for more input on a pipe ends at once on SIGTERM; the
// page it wrote stays. (The first line tells a RIPscrip file at once.)
TEST_F(PreviewProcess, ASignalWhileTheInputWaitsEndsTheRun) {
  int pipe[2];
  ASSERT_EQ(::pipe(pipe), 0);
  Child child(start(program, scratch.path(), {"-", "piped.png"}, pipe[0]));
  ::close(pipe[0]);
  struct Closed {
    int fd;
    ~Closed() { ::close(fd); }
  } writeEnd{pipe[1]};
  std::string_view page = "!|c01\r\nx@PAUSE@\r\n";
  ASSERT_EQ(::write(pipe[1], page.data(), page.size()), static_cast<ssize_t>(page.size()));
  for (int wait = 0; wait < 2000 && !fs::exists(scratch.file("piped-1.png")); ++wait) {
    std::this_thread::sleep_for(5ms);
  }
  ASSERT_TRUE(fs::exists(scratch.file("piped-1.png")));
  ::kill(child.pid(), SIGTERM);
  int status = child.wait();
  ASSERT_NE(status, -1) << "the preview did not end";
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
  EXPECT_EQ(namesEndingIn(".png"), std::vector<std::string>{"piped-1.png"});
  expectWholePages();
  EXPECT_TRUE(namesEndingIn(".tmp").empty());
}

// A read-only file of a page's name that appears after the preview listed
// the folder (here while it waits for the rest of its input) is refused as
// one there from the start: left as it is, and the run ends with its line.
TEST_F(PreviewProcess, AReadOnlyPageThatAppearsInMidRunIsRefused) {
  int pipe[2];
  ASSERT_EQ(::pipe(pipe), 0);
  std::string errors = scratch.file("errors");
  pid_t pid = ::fork();
  if (pid == 0) {
    ::close(pipe[1]);
    ::dup2(pipe[0], STDIN_FILENO);
    int err = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(err, STDERR_FILENO);
    if (::chdir(scratch.path().c_str()) != 0) ::_exit(126);
    ::execl(program.c_str(), program.c_str(), "-", "piped.png", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  Child child(pid);
  ::close(pipe[0]);
  std::string_view first = "!|c01\r\nx@PAUSE@\r\n";
  ASSERT_EQ(::write(pipe[1], first.data(), first.size()), static_cast<ssize_t>(first.size()));
  for (int wait = 0; wait < 2000 && !fs::exists(scratch.file("piped-1.png")); ++wait) {
    std::this_thread::sleep_for(5ms);
  }
  ASSERT_TRUE(fs::exists(scratch.file("piped-1.png")));
  std::ofstream(scratch.file("piped-2.png")) << "the sysop's own";
  fs::permissions(scratch.file("piped-2.png"), fs::perms::owner_read | fs::perms::group_read);
  std::string_view second = "y@PAUSE@\r\nz\r\n";
  ASSERT_EQ(::write(pipe[1], second.data(), second.size()), static_cast<ssize_t>(second.size()));
  ::close(pipe[1]);
  int status = child.wait();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
  EXPECT_EQ(readFile(errors),
            "voxmere-preview: piped-2.png: is read-only, not replaced; make it writable "
            "(chmod u+w piped-2.png) or remove it\n");
  EXPECT_EQ(readFile(scratch.file("piped-2.png")), "the sysop's own");
  EXPECT_EQ(namesEndingIn(".png"), (std::vector<std::string>{"piped-1.png", "piped-2.png"}));
  EXPECT_TRUE(namesEndingIn(".tmp").empty());
}

// With standard error on a terminal the run names the pages it wrote; with
// it in a file, as under cron, a run that went well says nothing.
TEST_F(PreviewProcess, OnATerminalTheRunNamesThePagesItWrote) {
  int terminal = -1, side = -1;
  ASSERT_EQ(::openpty(&terminal, &side, nullptr, nullptr, nullptr), 0);
  pid_t pid = ::fork();
  if (pid == 0) {
    ::close(terminal);
    ::dup2(side, STDERR_FILENO);
    if (::chdir(scratch.path().c_str()) != 0) ::_exit(126);
    ::execl(program.c_str(), program.c_str(), "WHO.RIP", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  Child child(pid);
  ::close(side);
  int status = child.wait();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  std::string shown;
  char buffer[512];
  for (ssize_t got; (got = ::read(terminal, buffer, sizeof buffer)) > 0;) shown.append(buffer, got);
  ::close(terminal);
  EXPECT_EQ(shown, "voxmere-preview: WHO.RIP: wrote WHO-1.png ... WHO-3.png\r\n");

  EXPECT_EQ(preview("WHO.RIP"), 0);
  EXPECT_EQ(errors(), "");
}

}  // namespace
}  // namespace voxmere::preview
