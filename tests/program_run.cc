#include "tests/program_run.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string_view>
#include <thread>
#include <vector>

#include "runtime/number.h"

namespace voxmere {
namespace {

std::string slurp(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return "<missing>";
  std::stringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

constexpr size_t kDateSize = 10;  // MM-DD-YYYY

// Where the date stands in a bulletin: in WHO.RIP after the title's
// "!|@CP00"; in WHO.BBS at the end of each page's title line, the one that
// starts with "@CLS@", before the colour that ends it.
std::vector<size_t> datePlaces(const std::string& bulletin) {
  std::vector<size_t> places;
  constexpr std::string_view kRipDate = "!|@CP00";
  if (size_t at = bulletin.find(kRipDate); at != std::string::npos) {
    places.push_back(at + kRipDate.size());
  }
  constexpr std::string_view kTitleStart = "@CLS@";
  constexpr std::string_view kTitleEnd = "@07@";
  for (size_t line = 0, end; (end = bulletin.find("\r\n", line)) != std::string::npos;
       line = end + 2) {
    const std::string_view text(bulletin.data() + line, end - line);
    if (text.starts_with(kTitleStart) && text.ends_with(kTitleEnd) &&
        text.size() >= kTitleStart.size() + kDateSize + kTitleEnd.size()) {
      places.push_back(end - kTitleEnd.size() - kDateSize);
    }
  }
  return places;
}

bool ended(pid_t program) {
  siginfo_t info{};
  return ::waitid(P_PID, static_cast<id_t>(program), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
         info.si_pid == program;
}

}  // namespace

bool stopInMidRun(pid_t program, const std::filesystem::path& file, uintmax_t bytes) {
  for (;;) {
    if (ended(program)) return false;
    std::error_code ignored;
    if (std::filesystem::file_size(file, ignored) >= bytes && !ignored) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ::kill(program, SIGSTOP);
  for (;;) {
    siginfo_t info{};
    if (::waitid(P_PID, static_cast<id_t>(program), &info, WSTOPPED | WEXITED | WNOWAIT) != 0) {
      return false;
    }
    if (info.si_code == CLD_STOPPED) break;
    if (info.si_code == CLD_EXITED || info.si_code == CLD_KILLED || info.si_code == CLD_DUMPED) {
      return false;
    }
  }
  return std::filesystem::exists(file);
}

ScratchBoard::ScratchBoard() {
  static std::atomic<int> counter{0};
  path_ = std::filesystem::temp_directory_path() /
          ("voxmere-board-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  std::filesystem::remove_all(path_);
  std::filesystem::create_directories(path_);
}

ScratchBoard::~ScratchBoard() {
  std::error_code ignored;
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

void ScratchBoard::write(const std::string& name, const std::string& bytes) const {
  std::ofstream(path_ / name, std::ios::binary) << bytes;
}

std::string ScratchBoard::read(const std::string& name) const { return slurp(path_ / name); }

std::vector<std::string> ScratchBoard::names() const {
  std::vector<std::string> all;
  for (const auto& entry : std::filesystem::directory_iterator(path_)) {
    all.push_back(entry.path().filename().string());
  }
  std::sort(all.begin(), all.end());
  return all;
}

std::string ScratchBoard::inFolder(std::string text) const {
  const std::string folder = std::filesystem::canonical(path_).string();
  for (size_t at = text.find("FOLDER"); at != std::string::npos;
       at = text.find("FOLDER", at + folder.size())) {
    text.replace(at, 6, folder);
  }
  return text;
}

ProgramResult ScratchBoard::run(const std::vector<std::string>& arguments) const {
  return run(arguments, RunOptions{});
}

ProgramResult ScratchBoard::run(const std::vector<std::string>& arguments,
                                const RunOptions& options) const {
  static std::atomic<int> runs{0};
  const std::string outputs = path_.string() + "." + std::to_string(runs++);
  std::filesystem::path outPath = outputs + ".out";
  std::filesystem::path errPath = outputs + ".err";
  const std::string dateAtStart = dateText(std::chrono::system_clock::now());
  pid_t child = ::fork();
  if (child == 0) {
    ::setsid();
    int in = ::open("/dev/null", O_RDONLY);
    int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0 || ::chdir(path_.c_str()) != 0) ::_exit(126);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    if (options.group && (::setgroups(0, nullptr) != 0 || ::setgid(*options.group) != 0)) {
      ::_exit(125);
    }
    if (options.user && ::setuid(*options.user) != 0) ::_exit(125);
    if (options.umask) ::umask(*options.umask);
    // The C locale whatever the tests' own: one that is not installed here
    // would add a line to standard error (beforeStart may set another).
    ::unsetenv("LC_CTYPE");
    ::unsetenv("LANG");
    ::setenv("LC_ALL", "C", 1);
    if (options.beforeStart) options.beforeStart();
    std::vector<char*> argv;
    std::string program = options.program.empty() ? VOXMERE_BIN : options.program;
    argv.push_back(program.data());
    std::vector<std::string> copies = arguments;
    for (std::string& argument : copies) argv.push_back(argument.data());
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  if (options.whileRunning) options.whileRunning(child);
  int status = 0;
  ::waitpid(child, &status, 0);
  ProgramResult result;
  result.dateAtStart = dateAtStart;
  result.dateAtEnd = dateText(std::chrono::system_clock::now());
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  result.out = slurp(outPath);
  result.err = slurp(errPath);
  std::filesystem::remove(outPath);
  std::filesystem::remove(errPath);
  return result;
}

std::string dateWrittenBy(const ProgramResult& run, const std::string& bulletin) {
  const std::vector<size_t> places = datePlaces(bulletin);
  if (places.empty()) {
    ADD_FAILURE() << "no date in the bulletin";
    return "";
  }
  std::string date = bulletin.substr(places.front(), kDateSize);
  for (size_t at : places) {
    EXPECT_EQ(bulletin.substr(at, kDateSize), date) << "one date throughout";
  }
  EXPECT_TRUE(date == run.dateAtStart || date == run.dateAtEnd)
      << "the bulletin shows " << date << ", the run ran on " << run.dateAtStart << " to "
      << run.dateAtEnd;
  return date;
}

std::string onDate(std::string bulletin, const std::string& date) {
  for (size_t at : datePlaces(bulletin)) bulletin.replace(at, kDateSize, date);
  return bulletin;
}

std::string numberedCallerLines(int count) {
  std::string log;
  for (int i = 0; i < count; ++i) {
    char line[80];
    std::snprintf(line, sizeof line, "%02d:%02d CALLER %06d [USER] - TOWN %06d at 14400bps\r\n",
                  i / 60 % 24, i % 60, i, i);
    log += line;
  }
  return log;
}

std::string sourceFile(const std::string& path) {
  std::ifstream file(std::string(VOXMERE_SOURCE_DIR) + "/" + path, std::ios::binary);
  std::stringstream bytes;
  bytes << file.rdbuf();
  EXPECT_FALSE(bytes.str().empty()) << "missing " << path;
  return bytes.str();
}

std::string goldenOn(const std::string& name, const std::string& date) {
  return onDate(sourceFile("app/testdata/" + name), date);
}

}  // namespace voxmere
