// The built program run inside a real terminal: a tmux pane of a fixed size
// on a tmux server of its own, read back with capture-pane.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace voxmere {

using std::chrono::milliseconds;

// Every wait is bounded; this one is generous for a loaded machine running
// the sanitizer build.
inline constexpr milliseconds kPatience{30000};

struct TmuxOptions {
  int columns = 80;
  int rows = 25;
  // Off: the pane ignores the switch to the alternate screen, so what the
  // program drew stays in the pane after it has ended.
  bool alternateScreen = true;
  // On: the program runs as a job of its own (set -m), so that Ctrl-Z stops
  // it and the pane's shell goes on: it records the terminal's state, waits
  // for resume(), then brings the job back with `resumeWith`, whose status
  // is the run's.
  bool jobControl = false;
  const char* resumeWith = "fg > /dev/null";
};

// The exit of the program and the terminal's state around it.
struct PaneRun {
  int exitCode = -1;
  std::string sttyBefore;
  std::string sttyAfter;
  std::string flagsBefore;  // the pane's cursor, mouse, keypad and screen modes
  std::string flagsAfter;
  int cursorRowAfter = -1;  // where the cursor was left, counted from 0
  int cursorColumnAfter = -1;
};

// The terminal's state while a job-control program is stopped.
struct PaneStop {
  int exitCode = -1;  // as the shell saw it: 128 + the stop signal
  std::string stty;
  std::string flags;
};

class TmuxPane {
 public:
  // Starts the pane in a fresh scratch directory (see directory()) with
  // `program` as the shell command line that runs the program there; the
  // pane's shell writes the terminal's state before and after it.
  explicit TmuxPane(const std::string& program, TmuxOptions options = {});
  ~TmuxPane();
  TmuxPane(const TmuxPane&) = delete;
  TmuxPane& operator=(const TmuxPane&) = delete;

  // The scratch directory; files put here before start() are seen by the run.
  const std::filesystem::path& directory() const { return directory_; }
  void writeFile(const std::string& name, const std::string& bytes) const;
  std::string readFile(const std::string& name) const;  // "<missing>" if absent

  // Lets the program start, once the terminal's state has been recorded.
  void start();
  // The screen, one string per row of all its cells; with escapes, as tmux
  // gives it, with SGR sequences.
  std::vector<std::string> capture(bool escapes = false) const;
  // Polls the screen until `ready` holds; false after `patience`.
  bool waitForScreen(const std::function<bool(const std::vector<std::string>&)>& ready,
                     milliseconds patience = kPatience) const;
  bool waitForText(const std::string& text, milliseconds patience = kPatience) const;
  // tmux key names ("Enter", "Escape", "C-c") or, with literal, the text.
  void sendKeys(const std::vector<std::string>& keys, bool literal = false) const;
  void sendBytes(const std::vector<unsigned char>& bytes) const;
  // The program's process id (it writes it itself when it starts).
  int programPid() const;
  // Waits for the program to end; nullopt if it does not in time.
  std::optional<PaneRun> waitForExit(milliseconds patience = kPatience) const;
  // With job control: waits for the program to stop and the shell to have
  // the terminal back; nullopt if it does not in time.
  std::optional<PaneStop> waitForStop(milliseconds patience = kPatience) const;
  // With job control: brings the stopped program back (resumeWith).
  void resume() const;
  // The pane's tty modes now, as stty -a gives them.
  std::string ttyModes() const;
  // Ends the pane at once, as a closed terminal window would (hangup).
  void killPane() const;

 private:
  std::vector<std::string> tmux(const std::vector<std::string>& arguments,
                                bool* ok = nullptr) const;
  std::string paneFlags() const;
  // A tmux format expanded for the pane.
  std::string format(const std::string& text) const;
  bool waitForFile(const std::string& name, milliseconds patience) const;
  // Waits until tmux shows `title`, which the pane's shell sets once the
  // program has stopped or ended: tmux has then taken in all it wrote.
  bool waitForTitle(const std::string& title) const;

  std::filesystem::path directory_;
  std::string socket_;
  TmuxOptions options_;
  mutable std::string flagsBefore_;
};

// A screen row cut into cells: one string (one UTF-8 character) per cell.
std::vector<std::string> cellsOf(const std::string& row);
// `count` cells of a row from `column`, joined.
std::string cellText(const std::string& row, int column, int count);

// The colours of each cell of a row captured with escapes, as SGR colour
// numbers: 30-37 or 90-97 for the foreground, 40-47 or 100-107 for the
// background, 0 for the terminal's own.
struct CellColours {
  int foreground = 0;
  int background = 0;
  bool operator==(const CellColours&) const = default;
};
std::vector<CellColours> coloursOf(const std::string& escapedRow);

}  // namespace voxmere
