#include "tests/terminal/tmux_pane.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string_view>
#include <thread>

namespace voxmere {
namespace {

using Clock = std::chrono::steady_clock;
constexpr milliseconds kPollInterval{25};
constexpr milliseconds kCommandTimeout{15000};

struct CommandResult {
  int status = -1;  // exit status, -1 when it did not end normally in time
  std::string output;
};

// The test's environment with its locale variables replaced by
// LC_ALL=C.UTF-8: tmux starts the pane's shell in it before run.sh sets its
// own, and the shell would warn on the screen of a locale not installed.
std::vector<std::string> tmuxEnvironment() {
  std::vector<std::string> variables = {"LC_ALL=C.UTF-8"};
  for (char** variable = environ; *variable != nullptr; ++variable) {
    const std::string_view entry(*variable);
    if (entry.starts_with("LC_") || entry.starts_with("LANG=") || entry.starts_with("LANGUAGE="))
      continue;
    variables.emplace_back(entry);
  }
  return variables;
}

// Runs argv with standard input from /dev/null, collecting standard output;
// a command that outlives `timeout` is killed.
CommandResult runCommand(const std::vector<std::string>& argv, milliseconds timeout) {
  CommandResult result;
  int pipeFds[2];
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) return result;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  pid_t pid;
  static const std::vector<std::string> environment = tmuxEnvironment();
  std::vector<char*> variables;
  for (const std::string& variable : environment)
    variables.push_back(const_cast<char*>(variable.c_str()));
  variables.push_back(nullptr);
  int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), variables.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeFds[1]);
  if (spawned != 0) {
    ::close(pipeFds[0]);
    return result;
  }
  const auto deadline = Clock::now() + timeout;
  bool open = true;
  while (open && Clock::now() < deadline) {
    pollfd readable{pipeFds[0], POLLIN, 0};
    if (::poll(&readable, 1, 50) <= 0) continue;
    char buffer[4096];
    ssize_t count = ::read(pipeFds[0], buffer, sizeof buffer);
    if (count > 0) {
      result.output.append(buffer, static_cast<size_t>(count));
    } else if (count == 0 || errno != EINTR) {
      open = false;
    }
  }
  ::close(pipeFds[0]);
  int status = 0;
  while (::waitpid(pid, &status, WNOHANG) == 0) {
    if (Clock::now() >= deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      ADD_FAILURE() << "command timed out: " << argv[0] << " " << (argv.size() > 3 ? argv[3] : "");
      return result;
    }
    std::this_thread::sleep_for(milliseconds(10));
  }
  if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
  return result;
}

std::string tmuxProgram() {
  const char* path = std::getenv("VOXMERE_TMUX");
  return path != nullptr && *path != '\0' ? path : "tmux";
}

std::string shellQuoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::filesystem::path makeScratchDirectory() {
  // Short, so that the server's socket path fits in sockaddr_un.
  std::string pattern = "/tmp/voxmere-tty-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) {
    ADD_FAILURE() << "mkdtemp: " << std::strerror(errno);
    return {};
  }
  return pattern;
}

}  // namespace

TmuxPane::TmuxPane(const std::string& program, TmuxOptions options)
    : directory_(makeScratchDirectory()),
      socket_((directory_ / "tmux.sock").string()),
      options_(options) {
  writeFile("tmux.conf",
            "set -g status off\n"
            "set -g default-terminal screen\n"
            "set -s escape-time 0\n"
            "set -g history-limit 100\n"
            "setw -g remain-on-exit on\n"
            "setw -g alternate-screen " +
                std::string(options.alternateScreen ? "on" : "off") + "\n");
  // The pane's shell: records the terminal's state, waits for start(), runs
  // the program (which writes its pid), records the state and exit code.
  writeFile("run.sh",
            "cd " + shellQuoted(directory_.string()) +
                " || exit 1\n"
                "export LC_ALL=C.UTF-8\n"
                "voxmere() { sh -c 'echo $$ > program.pid; exec \"$0\" \"$@\"' " +
                shellQuoted(VOXMERE_BIN) + " \"$@\"; }\n" +
                "trap : INT QUIT\n"  // the pane's shell outlives a Ctrl-C meant for the program
                "stty -a > stty.before\n"
                "waited=0\n"
                "while [ ! -e go ]; do\n"
                "  waited=$((waited + 1)); [ $waited -gt 1200 ] && exit 1\n"
                "  sleep 0.025\n"
                "done\n" +
                (options.jobControl ? "set -m\n" : "") + program + "\n" +
                (options.jobControl
                     ? std::string("echo $? > stop.partial\n"
                                   "stty -a > stty.stopped\n"
                                   "printf '\\033]2;%s\\033\\\\' voxmere-stopped\n"
                                   "mv stop.partial stop.code\n"
                                   "waited=0\n"
                                   "while [ ! -e resume ]; do\n"
                                   "  waited=$((waited + 1)); [ $waited -gt 1200 ] && break\n"
                                   "  sleep 0.025\n"
                                   "done\n") +
                           options.resumeWith + "\n"
                     : "") +
                "code=$?\n"
                "stty -a > stty.after\n"
                // Sets the pane's title: once tmux shows it, tmux has also
                // taken in everything the program wrote before.
                "printf '\\033]2;%s\\033\\\\' voxmere-ended\n"
                "echo $code > exit.partial && mv exit.partial exit.code\n"
                // Stays, so that no notice of a dead pane scrolls the screen.
                "exec sleep 300\n");
  bool ok = false;
  tmux({"-f", (directory_ / "tmux.conf").string(), "new-session", "-d", "-s", "vox", "-x",
        std::to_string(options.columns), "-y", std::to_string(options.rows),
        "sh " + shellQuoted((directory_ / "run.sh").string())},
       &ok);
  if (!ok) ADD_FAILURE() << "tmux could not start (is tmux installed?)";
}

TmuxPane::~TmuxPane() {
  tmux({"kill-server"});
  if (testing::Test::HasFailure()) {
    std::cerr << "kept the pane's directory " << directory_ << "\n";
  } else {
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
  }
}

std::vector<std::string> TmuxPane::tmux(const std::vector<std::string>& arguments, bool* ok) const {
  std::vector<std::string> argv = {tmuxProgram(), "-u", "-S", socket_};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  CommandResult result = runCommand(argv, kCommandTimeout);
  if (ok != nullptr) *ok = result.status == 0;
  return splitLines(result.output);
}

void TmuxPane::writeFile(const std::string& name, const std::string& bytes) const {
  std::ofstream(directory_ / name, std::ios::binary) << bytes;
}

std::string TmuxPane::readFile(const std::string& name) const {
  std::ifstream in(directory_ / name, std::ios::binary);
  if (!in) return "<missing>";
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

bool TmuxPane::waitForFile(const std::string& name, milliseconds patience) const {
  const auto deadline = Clock::now() + patience;
  while (!std::filesystem::exists(directory_ / name)) {
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(kPollInterval);
  }
  return true;
}

std::string TmuxPane::format(const std::string& text) const {
  std::vector<std::string> lines = tmux({"display-message", "-p", "-t", "vox", text});
  return lines.empty() ? "" : lines.front();
}

std::string TmuxPane::paneFlags() const {
  return format(
      "cursor=#{cursor_flag} alternate=#{alternate_on} insert=#{insert_flag} "
      "keypad=#{keypad_flag} keypad_cursor=#{keypad_cursor_flag} "
      "mouse=#{mouse_any_flag}#{mouse_button_flag}#{mouse_standard_flag}#{mouse_all_flag}"
      "#{mouse_sgr_flag}#{mouse_utf8_flag} origin=#{origin_flag} wrap=#{wrap_flag}");
}

void TmuxPane::start() {
  if (!waitForFile("stty.before", kPatience)) ADD_FAILURE() << "the pane's shell did not start";
  flagsBefore_ = paneFlags();
  writeFile("go", "");
}

std::vector<std::string> TmuxPane::capture(bool escapes) const {
  std::vector<std::string> arguments = {"capture-pane", "-p", "-N", "-t", "vox"};
  if (escapes) arguments.push_back("-e");
  std::vector<std::string> rows = tmux(arguments);
  rows.resize(static_cast<size_t>(options_.rows));
  if (!escapes) {
    // Cells never written are not captured: show them as the blanks they are.
    for (std::string& row : rows) {
      size_t cells = cellsOf(row).size();
      if (cells < static_cast<size_t>(options_.columns)) {
        row.append(static_cast<size_t>(options_.columns) - cells, ' ');
      }
    }
  }
  return rows;
}

bool TmuxPane::waitForScreen(const std::function<bool(const std::vector<std::string>&)>& ready,
                             milliseconds patience) const {
  const auto deadline = Clock::now() + patience;
  while (!ready(capture())) {
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(kPollInterval);
  }
  return true;
}

bool TmuxPane::waitForText(const std::string& text, milliseconds patience) const {
  return waitForScreen(
      [&](const std::vector<std::string>& rows) {
        for (const std::string& row : rows) {
          if (row.find(text) != std::string::npos) return true;
        }
        return false;
      },
      patience);
}

void TmuxPane::sendKeys(const std::vector<std::string>& keys, bool literal) const {
  std::vector<std::string> arguments = {"send-keys", "-t", "vox"};
  if (literal) arguments.push_back("-l");
  arguments.insert(arguments.end(), keys.begin(), keys.end());
  tmux(arguments);
}

void TmuxPane::sendBytes(const std::vector<unsigned char>& bytes) const {
  std::vector<std::string> arguments = {"send-keys", "-t", "vox", "-H"};
  for (unsigned char byte : bytes) {
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02x", byte);
    arguments.push_back(hex);
  }
  tmux(arguments);
}

int TmuxPane::programPid() const {
  if (!waitForFile("program.pid", kPatience)) return -1;
  // Written by the program's shell just before it becomes the program.
  const auto deadline = Clock::now() + kPatience;
  std::string text;
  while ((text = readFile("program.pid")).find('\n') == std::string::npos) {
    if (Clock::now() >= deadline) return -1;
    std::this_thread::sleep_for(kPollInterval);
  }
  return std::atoi(text.c_str());
}

bool TmuxPane::waitForTitle(const std::string& title) const {
  const auto deadline = Clock::now() + kPatience;
  while (format("#{pane_title}") != title) {
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(kPollInterval);
  }
  return true;
}

std::optional<PaneRun> TmuxPane::waitForExit(milliseconds patience) const {
  if (!waitForFile("exit.code", patience)) return std::nullopt;
  if (!waitForTitle("voxmere-ended")) ADD_FAILURE() << "tmux did not take in the end of the run";
  PaneRun run;
  run.exitCode = std::atoi(readFile("exit.code").c_str());
  run.sttyBefore = readFile("stty.before");
  run.sttyAfter = readFile("stty.after");
  run.flagsBefore = flagsBefore_;
  run.flagsAfter = paneFlags();
  const std::string cursor = format("#{cursor_y} #{cursor_x}");
  std::istringstream(cursor) >> run.cursorRowAfter >> run.cursorColumnAfter;
  return run;
}

std::optional<PaneStop> TmuxPane::waitForStop(milliseconds patience) const {
  if (!waitForFile("stop.code", patience)) return std::nullopt;
  if (!waitForTitle("voxmere-stopped")) ADD_FAILURE() << "tmux did not take in the stop";
  return PaneStop{std::atoi(readFile("stop.code").c_str()), readFile("stty.stopped"), paneFlags()};
}

void TmuxPane::resume() const { writeFile("resume", ""); }

std::string TmuxPane::ttyModes() const {
  return runCommand({"stty", "-a", "-F", format("#{pane_tty}")}, kCommandTimeout).output;
}

void TmuxPane::killPane() const { tmux({"kill-pane", "-t", "vox"}); }

std::vector<std::string> cellsOf(const std::string& row) {
  std::vector<std::string> cells;
  for (size_t i = 0; i < row.size();) {
    const auto lead = static_cast<unsigned char>(row[i]);
    size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    cells.push_back(row.substr(i, length));
    i += length;
  }
  return cells;
}

std::string cellText(const std::string& row, int column, int count) {
  std::vector<std::string> cells = cellsOf(row);
  std::string text;
  for (int i = column; i < column + count; ++i) {
    text += i >= 0 && i < static_cast<int>(cells.size()) ? cells[static_cast<size_t>(i)] : " ";
  }
  return text;
}

std::vector<CellColours> coloursOf(const std::string& escapedRow) {
  std::vector<CellColours> cells;
  CellColours current;
  for (size_t i = 0; i < escapedRow.size();) {
    if (escapedRow.compare(i, 2, "\033[") == 0) {
      size_t end = escapedRow.find_first_of("ABCDEFGHJKSTfmhlsu", i + 2);
      if (end == std::string::npos) break;
      if (escapedRow[end] == 'm') {
        std::vector<int> codes;
        std::istringstream parameters(escapedRow.substr(i + 2, end - i - 2));
        for (std::string code; std::getline(parameters, code, ';');) {
          codes.push_back(code.empty() ? 0 : std::atoi(code.c_str()));
        }
        if (codes.empty()) codes.push_back(0);
        for (size_t k = 0; k < codes.size(); ++k) {
          int code = codes[k];
          if (code == 0) {
            current = {};
          } else if ((code >= 30 && code <= 37) || (code >= 90 && code <= 97)) {
            current.foreground = code;
          } else if (code == 39) {
            current.foreground = 0;
          } else if ((code >= 40 && code <= 47) || (code >= 100 && code <= 107)) {
            current.background = code;
          } else if (code == 49) {
            current.background = 0;
          } else if (code == 38 || code == 48) {
            // 256-colour or RGB forms: colours 0-15 map back onto 30-37/90-97.
            int value = -1;
            if (k + 2 < codes.size() && codes[k + 1] == 5) value = codes[k + 2];
            k += (k + 1 < codes.size() && codes[k + 1] == 2) ? 4 : 2;
            int sgr = value < 0 ? 0 : value < 8 ? 30 + value : value < 16 ? 82 + value : 0;
            if (code == 38) {
              current.foreground = sgr;
            } else {
              current.background = sgr == 0 ? 0 : sgr + 10;
            }
          }
        }
      }
      i = end + 1;
      continue;
    }
    const auto lead = static_cast<unsigned char>(escapedRow[i]);
    i += lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    cells.push_back(current);
  }
  return cells;
}

}  // namespace voxmere
