#include "app/run_program.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <span>
#include <string_view>

#include "app/bulletin_replacement.h"
#include "app/command_tail.h"
#include "app/error_advice.h"
#include "app/generation.h"
#include "app/options.h"
#include "runtime/cp437.h"
#include "runtime/file_channels.h"
#include "runtime/interrupt.h"
#include "runtime/number.h"
#include "runtime/run_error.h"
#include "runtime/write_fully.h"

namespace voxmere {
namespace {

constexpr std::string_view kVersion = "voxmere " VOXMERE_VERSION "\n";

// "1 row", "2 rows".
std::string counted(int64_t count, std::string_view one, std::string_view many) {
  return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

// WHO.RIP, and WHO.BBS after it when asked for: the first rename is the
// point of no return.
std::vector<ReplacedFile> replacedFiles(bool withBbs) {
  std::vector<ReplacedFile> files = {{kRipFileName, kRipTemporaryName, kRipChannel}};
  if (withBbs) {
    files.push_back({kBbsFileName, kBbsTemporaryName, kBbsChannel});
  }
  return files;
}

// A run after its options: the screen, the open channels, the replacement
// of the bulletin and the notes for the sysop, and the one place where every
// way of ending it is handled.
class Run {
 public:
  Run(Text commandTail, bool withBbs, HiddenCallers hidden, const RunSurroundings& surroundings)
      : surroundings_(surroundings),
        commandTail_(std::move(commandTail)),
        withBbs_(withBbs),
        hidden_(std::move(hidden)),
        channels_(surroundings.files),
        replacement_(surroundings.files, channels_, replacedFiles(withBbs)),
        screen_(surroundings.openScreen(surroundings.interrupts)),
        folder_(surroundings.files.folderPathOf(kRipFileName)) {}

  int go() {
    try {
      screen_->createStatusWindow();
      switch (runStartupChecks(*screen_, surroundings_.files, commandTail_)) {
        case StartupCheck::kNoBoardName:
          return endNormally(kExitUsage);
        case StartupCheck::kNoActivityLog:
          return endNormally(kExitNoActivityLog);
        case StartupCheck::kPassed:
          break;
      }
      surroundings_.interrupts.stopIfInterrupted();
      lockFolder();
      // The window's first focus is the moment the work starts, and the one
      // reading of the clock.
      if (screen_->showStatusWindow()) {
        const Text date = dateText(surroundings_.clock());
        written_ =
            generateBulletin({channels_, replacement_, locked_, *screen_, commandTail_, withBbs_,
                              hidden_, date, leftOut_, step_, surroundings_.interrupts},
                             warnings_);
        generated_ = true;
      }
      return endNormally(kExitNormal);
    } catch (const RaisedRunError& raised) {
      return endAfterError(raised);
    } catch (const RunInterrupted& interrupted) {
      return endNormally(128 + interrupted.signal);
    } catch (const std::bad_alloc&) {
      return endAfterError(outOfMemory());
    }
  }

 private:
  void notice(std::string_view line) {
    writeFully(surroundings_.noticeFd, line);
    writeFully(surroundings_.noticeFd, "\n");
  }

  // Runs in one folder take turns; Ctrl-C still stops a run that waits. A
  // lock call that a signal cut short is made again, unless the signal
  // ends the run.
  void lockFolder() {
    FileSystem& files = surroundings_.files;
    FolderLock lock = files.lockFolder(false);
    while (lock == FolderLock::kInterrupted) {
      surroundings_.interrupts.stopIfInterrupted();
      lock = files.lockFolder(false);
    }
    if (lock == FolderLock::kBusy) {
      notice("voxmere: waiting for another run in " + folder_);
      do {
        surroundings_.interrupts.stopIfInterrupted();
        lock = files.lockFolder(true);
      } while (lock == FolderLock::kInterrupted || lock == FolderLock::kBusy);
    }
    if (lock == FolderLock::kUnsupported) {
      notice("voxmere: " + folder_ +
             " cannot be locked; going on without waiting for other runs (keep runs there from "
             "overlapping)");
    }
    locked_ = lock == FolderLock::kTaken;
  }

  // What is left of the files goes: a bulletin not yet in place is removed,
  // the log closed, the lock given back.
  void releaseFiles() {
    replacement_.abandon();
    channels_.closeFiles();
    if (locked_) surroundings_.files.unlockFolder();
    locked_ = false;
  }

  // A line for each temporary file that could not be removed, written
  // without asking for memory.
  void tellLeftBehind() {
    for (const BulletinReplacement::LeftBehind& left : replacement_.leftBehind()) {
      char line[160];
      int length = std::snprintf(line, sizeof line, "voxmere: %s: %s; remove it by hand\n",
                                 left.temporaryName, std::strerror(left.systemError));
      writeFully(surroundings_.noticeFd,
                 std::string_view(line, std::min(sizeof line - 1, static_cast<size_t>(length))));
    }
  }

  int endNormally(int exitCode) {
    try {
      releaseFiles();
    } catch (const RaisedRunError& raised) {
      return endAfterError(raised);
    }
    screen_->shutDownWindows();
    tellLeftBehind();
    for (const std::string& warning : warnings_) notice(warning);
    leftOut_.report(surroundings_.noticeFd);
    if (exitCode == kExitNormal && generated_ && screen_->showsStatusLines()) {
      try {
        notice(summary());
      } catch (const std::bad_alloc&) {
        // The files are in place; only the count goes untold.
      }
    }
    return exitCode;
  }

  // "voxmere: WHO.RIP: 12 rows on 1 page", and what was hidden and left out.
  std::string summary() const {
    // Only the files put in place: a WHO.BBS whose rename failed
    // was named in its own line.
    std::string inPlace;
    for (const char* name : replacement_.namesInPlace()) {
      if (!inPlace.empty()) inPlace += " and ";
      inPlace += name;
    }
    std::string line = "voxmere: " + inPlace + ": " + counted(written_.rows, "row", "rows") +
                       " on " + counted(written_.pages, "page", "pages");
    if (!hidden_.empty()) line += "; " + counted(written_.hidden, "log-on", "log-ons") + " hidden";
    if (leftOut_.count() > 0) {
      line += "; " + counted(leftOut_.count(), "line", "lines") + " of " + leftOut_.logName() +
              " left out";
    }
    return line;
  }

  // The error of a std::bad_alloc: error 7, raised where it was caught.
  static RaisedRunError outOfMemory(SourcePlace where = SourcePlace::current()) {
    return RaisedRunError{RunError::kOutOfMemory, ErrorPlace::of(where), ENOMEM, {}, {}};
  }

  // Past the point of no return the new files stand: what stopped the run
  // is told, without asking for memory (which may be what ran out), and the
  // run ends as a normal one does.
  int endAfterTheReplacement(const RaisedRunError& raised) {
    try {
      releaseFiles();
    } catch (const RaisedRunError&) {
      // Nothing of the run's own is open any more.
    }
    screen_->shutDownWindows();
    for (const std::string& warning : warnings_) notice(warning);
    const std::string_view reason = runErrorReason(raised);
    char line[256];
    int length = std::snprintf(line, sizeof line,
                               "voxmere: %s: %.*s after it took its place; older copies in other "
                               "letter cases may be left: remove any by hand\n",
                               kRipFileName, static_cast<int>(reason.size()), reason.data());
    writeFully(surroundings_.noticeFd,
               std::string_view(line, std::min(sizeof line - 1, static_cast<size_t>(length))));
    leftOut_.report(surroundings_.noticeFd);
    return kExitNormal;
  }

  // The windows go down first, so the report stays readable on the screen
  // that comes back; then the line that says which file and why. Past the
  // point of no return the new files stand: the run ends normally, saying
  // what stopped it.
  int endAfterError(RaisedRunError raised) {
    if (replacement_.committed()) return endAfterTheReplacement(raised);
    screen_->shutDownWindows();
    for (;;) {
      writeRunErrorReport(surroundings_.outputFd, raised.error, raised.place);
      std::string_view subject = raised.file.empty() ? step_ : std::string_view(raised.file);
      std::string_view reason = runErrorReason(raised);
      // Without allocating: the error may be one for want of memory.
      char room[4608];
      std::string_view advice = errorAdvice(raised, {folder_, leftOut_.logName()}, std::span(room));
      char line[8192];
      int length = std::snprintf(
          line, sizeof line, "voxmere: %.*s: %.*s%s%.*s", static_cast<int>(subject.size()),
          subject.data(), static_cast<int>(reason.size()), reason.data(),
          advice.empty() ? "" : "; ", static_cast<int>(advice.size()), advice.data());
      writeFully(surroundings_.noticeFd,
                 std::string_view(line, std::min(sizeof line - 1, static_cast<size_t>(length))));
      writeFully(surroundings_.noticeFd, "\n");
      try {
        releaseFiles();
        break;
      } catch (const RaisedRunError& again) {
        raised = again;
      }
    }
    tellLeftBehind();
    leftOut_.report(surroundings_.noticeFd);
    screen_->errorKeyPrompt();
    // A signal that ended the wait for a key ends the run as it would have.
    if (int signalNumber = surroundings_.interrupts.pending(); signalNumber != 0) {
      return 128 + signalNumber;
    }
    return kExitRunError;
  }

  const RunSurroundings& surroundings_;
  const Text commandTail_;
  const bool withBbs_;
  const HiddenCallers hidden_;
  FileChannels channels_;
  BulletinReplacement replacement_;
  std::unique_ptr<Screen> screen_;
  // The board folder's path, for the notices that name it.
  const std::string folder_;
  LeftOutLines leftOut_;
  std::vector<std::string> warnings_;
  std::string_view step_ = "starting up";
  BulletinSize written_;
  bool generated_ = false;
  bool locked_ = false;
};

int usageError(const RunSurroundings& surroundings, std::string_view line) {
  writeFully(surroundings.noticeFd, line);
  return kExitUsage;
}

// The help or the version text on standard output.
int showText(const RunSurroundings& surroundings, std::string_view text) {
  if (!writeFully(surroundings.outputFd, text)) {
    writeFully(surroundings.noticeFd,
               std::string("voxmere: standard output: ") + std::strerror(errno) + "\n");
    return kExitOutputFailed;
  }
  return kExitNormal;
}

int runWithArguments(const std::vector<std::string>& arguments,
                     const RunSurroundings& surroundings) {
  CommandLine command = parseCommandLine(arguments);
  switch (command.action) {
    case CommandLine::Action::kHelp:
      return showText(surroundings, helpText());
    case CommandLine::Action::kVersion:
      return showText(surroundings, kVersion);
    case CommandLine::Action::kRefused:
      return usageError(surroundings, command.refusal);
    case CommandLine::Action::kRun:
      break;
  }
  if (!surroundings.missingLocale.empty()) {
    writeFully(
        surroundings.noticeFd,
        "voxmere: the locale " + surroundings.missingLocale + " is not installed; " +
            (surroundings.utf8Arguments ? "the board name is read as UTF-8, as its name says\n"
                                        : "the board name is taken byte for byte\n"));
  }
  // The board name and the hidden callers' names, typed alike.
  if (surroundings.utf8Arguments) {
    for (auto [arguments, what] : {std::pair{&command.nameArguments, "the board name"},
                                   std::pair{&command.hiddenNames, "the name after --hide"}}) {
      for (std::string& argument : *arguments) {
        Utf8InCp437 converted = cp437FromUtf8(argument);
        if (converted.missing != 0) {
          char line[160];
          std::snprintf(
              line, sizeof line,
              "voxmere: %s holds '%s' (U+%04X), which code page 437 lacks; leave it out\n", what,
              utf8Of(converted.missing).c_str(), static_cast<unsigned>(converted.missing));
          return usageError(surroundings, line);
        }
        if (converted.text) argument = std::move(*converted.text);
      }
    }
  }
  return Run(joinArguments(command.nameArguments), command.withBbs,
             HiddenCallers(command.hiddenNames), surroundings)
      .go();
}

}  // namespace

int runProgram(const std::vector<std::string>& arguments, const RunSurroundings& surroundings) {
  try {
    return runWithArguments(arguments, surroundings);
  } catch (const std::bad_alloc&) {
    // Before the run's own ending can take it: nothing is open yet.
    writeRunErrorReport(surroundings.outputFd, RunError::kOutOfMemory,
                        ErrorPlace::of(SourcePlace::current()));
    writeFully(surroundings.noticeFd,
               "voxmere: starting up: Cannot allocate memory; free some memory, then run again\n");
    return kExitRunError;
  }
}

}  // namespace voxmere
