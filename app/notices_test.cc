// Every line voxmere can write on standard error, each with what brings it
// about: the line names its file, or its folder by the full path, and says
// what to do where there is something to do. (A --help or --version that
// cannot be written is "voxmere: standard output: REASON", tested with the
// run's descriptors in run_program_test.cc; memory that runs out before a
// run has its own ending is "voxmere: starting up: Cannot allocate memory;
// free some memory, then run again", and where not even an exception can
// be made, main's "voxmere: out of memory; free some memory, then run
// again".)
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <string>
#include <vector>

#include "runtime/memory_file_system.h"
#include "testing/in_process_run.h"
#include "ui/screen.h"

namespace voxmere {
namespace {

// No terminal, but the status lines count as seen: the summary is said.
class SummaryScreen : public HeadlessScreen {
 public:
  bool showsStatusLines() const override { return true; }
};

const std::string kCaller = "08:05 JANE [V] - TOWN at 2400bps\r\n";

struct NoticeCase {
  const char* what;
  std::vector<std::string> arguments;
  std::function<void(MemoryFileSystem&)> prepare;  // the board folder, beyond a one-line log
  std::string line;                                // all of standard error
  bool utf8 = false;
  bool summary = false;
  std::string missingLocale = {};
};

TEST(Notices, EveryLineNamesItsFileOrFolderAndWhatToDo) {
  auto none = [](MemoryFileSystem&) {};
  const NoticeCase cases[] = {
      // The command line.
      {"an unknown option",
       {"-x", "HARBOR"},
       none,
       "voxmere: unknown option '-x'; try 'voxmere --help'\n"},
      {"an option mistyped",
       {"--BBS", "HARBOR"},
       none,
       "voxmere: unknown option '--BBS'; did you mean '--bbs'?\n"},
      {"an option after another that stands alone",
       {"--bbs", "--help"},
       none,
       "voxmere: --help cannot follow another option; try 'voxmere --help'\n"},
      {"an option that stands alone with more",
       {"--version", "HARBOR"},
       none,
       "voxmere: --version takes no arguments; try 'voxmere --help'\n"},
      {"an option without its value",
       {"--hide"},
       none,
       "voxmere: --hide needs a caller's name; try 'voxmere --help'\n"},
      {"an option after the board name",
       {"HARBOR", "--bbs"},
       none,
       "voxmere: --bbs must come before the board name: voxmere --bbs HARBOR\n"},
      {"an option that stands alone after the board name",
       {"HARBOR", "-V"},
       none,
       "voxmere: -V stands alone: voxmere -V\n"},
      {"a board name the code page lacks",
       {"\xE2\x82\xAC"},
       none,
       "voxmere: the board name holds '\xE2\x82\xAC' (U+20AC), which code page 437 lacks; "
       "leave it out\n",
       true},
      {"a hidden caller's name the code page lacks",
       {"--hide", "\xE2\x82\xAC", "HARBOR"},
       none,
       "voxmere: the name after --hide holds '\xE2\x82\xAC' (U+20AC), which code page 437 "
       "lacks; leave it out\n",
       true},
      {"a locale that is not installed",
       {"HARBOR"},
       none,
       "voxmere: the locale xx_XX.UTF-8 is not installed; the board name is read as UTF-8, as "
       "its name says\n",
       true,
       false,
       "xx_XX.UTF-8"},
      // The start-up checks, as lines where no box can be shown.
      {"no board name",
       {},
       none,
       "voxmere: Please use following syntax: VOXMERE HARBOR LIGHT DEPOT\n"},
      {"no activity log",
       {"HARBOR"},
       [](MemoryFileSystem& files) { files.removeEntry("Activity.001"); },
       "voxmere: No Activity File Found. (no ACTIVITY.001 in /srv/bbs)\n"},
      // The run.
      {"another run in the folder",
       {"HARBOR"},
       [](MemoryFileSystem& files) { files.lockElsewhere(); },
       "voxmere: waiting for another run in /srv/bbs\n"},
      {"a folder without locks",
       {"HARBOR"},
       [](MemoryFileSystem& files) { files.refuseLocks(); },
       "voxmere: /srv/bbs cannot be locked; going on without waiting for other runs (keep runs "
       "there from overlapping)\n"},
      {"a log line left out",
       {"HARBOR"},
       [](MemoryFileSystem& files) {
         files.addFile("Activity.001", "12:00 JOE [U - T at 2bps\r\n");
       },
       "voxmere: Activity.001:1: left out: not a caller line of the expected shape\n"},
      {"more lines left out than are named",
       {"HARBOR"},
       [](MemoryFileSystem& files) {
         std::string log;
         for (int i = 0; i < 101; ++i) log += "12:00 JOE [U - T at 2bps\r\n";
         files.addFile("Activity.001", log);
       },
       [] {
         std::string lines;
         for (int i = 1; i <= 100; ++i) {
           lines += "voxmere: Activity.001:" + std::to_string(i) +
                    ": left out: not a caller line of the expected shape\n";
         }
         return lines + "voxmere: Activity.001: 1 more line left out\n";
       }()},
      {"a 0x1A byte before the log's end",
       {"HARBOR"},
       [](MemoryFileSystem& files) { files.addFile("Activity.001", kCaller + "\x1A" + kCaller); },
       "voxmere: Activity.001:2: the log ends at a 0x1A byte; 34 bytes after it are not read\n"},
      {"the summary on a terminal",
       {"--hide", "ANN", "HARBOR"},
       [](MemoryFileSystem& files) {
         files.addFile("Activity.001", kCaller + "12:00 JOE [U - T at 2bps\r\n");
       },
       "voxmere: Activity.001:2: left out: not a caller line of the expected shape\n"
       "voxmere: WHO.RIP: 1 row on 1 page; 0 log-ons hidden; 1 line of Activity.001 left out\n",
       false,
       true},
      // Run-time errors: the file, the reason, what to do.
      {"a folder that cannot be listed",
       {"HARBOR"},
       [](MemoryFileSystem& files) {
         files.failCall(FileCall::kFindFile, FileFailure::kAccessRefused);
       },
       "voxmere: /srv/bbs: Permission denied while listing the folder; make it readable for this "
       "user, then run again\n"},
      {"a listing that fails before the replacement",
       {"HARBOR"},
       [](MemoryFileSystem& files) {
         files.failCall(FileCall::kFindEntries, FileFailure::kDeviceFailure);
       },
       "voxmere: /srv/bbs: Input/output error while listing the folder; the disk's errors are in "
       "the system's log (dmesg)\n"},
      {"a killed run's WHO.TMP that cannot be removed",
       {"HARBOR"},
       [](MemoryFileSystem& files) {
         files.addFile("WHO.TMP", "left by a killed run");
         files.failCall(FileCall::kRemoveEntry, FileError{FileFailure::kAccessRefused, EPERM});
       },
       "voxmere: WHO.TMP: Operation not permitted; remove it by hand\n"},
      {"the run's own WHO.TMP left after a failure",
       {"HARBOR"},
       [](MemoryFileSystem& files) {
         files.failCall(FileCall::kFlushToDisk, FileFailure::kDeviceFailure);
         files.failCall(FileCall::kRemoveEntry, FileError{FileFailure::kAccessRefused, EPERM}, 2);
       },
       "voxmere: WHO.RIP: Input/output error; the disk's errors are in the system's log (dmesg)\n"
       "voxmere: WHO.TMP: Operation not permitted; remove it by hand\n"},
      {"a read-only WHO.RIP",
       {"HARBOR"},
       [](MemoryFileSystem& files) { files.addFile("WHO.RIP", "old", /*readOnly=*/true); },
       "voxmere: WHO.RIP: read-only; make it writable (chmod u+w WHO.RIP) or remove it\n"},
      {"a read-only WHO.BBS",
       {"--bbs", "HARBOR"},
       [](MemoryFileSystem& files) { files.addFile("who.bbs", "old", /*readOnly=*/true); },
       "voxmere: who.bbs: read-only; make it writable (chmod u+w who.bbs) or remove it\n"},
      {"a folder in the way",
       {"HARBOR"},
       [](MemoryFileSystem& files) { files.addDirectory("WHO.TMP"); },
       "voxmere: WHO.TMP: is a folder in the way; remove it\n"},
      {"a folder that is not writable",
       {"HARBOR"},
       [](MemoryFileSystem& files) {
         files.failCall(FileCall::kCreateNew, FileFailure::kAccessRefused);
       },
       "voxmere: WHO.RIP: Permission denied; make the folder /srv/bbs writable for this user, "
       "then run again\n"},
      {"a log that cannot be read",
       {"HARBOR"},
       [](MemoryFileSystem& files) {
         files.failCall(FileCall::kOpenForReading, FileFailure::kAccessRefused);
       },
       "voxmere: Activity.001: Permission denied; make it readable for this user, then run "
       "again\n"},
      {"a full disk",
       {"HARBOR"},
       [](MemoryFileSystem& files) { files.setFreeSpace(100); },
       "voxmere: WHO.RIP: No space left on device; free some space on the disk of /srv/bbs, "
       "then run again\n"},
      {"a disk mounted read-only",
       {"HARBOR"},
       [](MemoryFileSystem& files) {
         files.failCall(FileCall::kCreateNew, FileFailure::kWriteProtected);
       },
       "voxmere: WHO.RIP: Read-only file system; mount the disk of /srv/bbs writable, then run "
       "again\n"},
      {"a disk that fails",
       {"HARBOR"},
       [](MemoryFileSystem& files) {
         files.failCall(FileCall::kRead, FileFailure::kDeviceFailure);
       },
       "voxmere: Activity.001: Input/output error; the disk's errors are in the system's log "
       "(dmesg)\n"},
      {"too many open files",
       {"HARBOR"},
       [](MemoryFileSystem& files) {
         files.failCall(FileCall::kOpenForReading, FileFailure::kNoFreeHandle);
       },
       "voxmere: Activity.001: Too many open files; raise the limit on open files (ulimit -n), "
       "then run again\n"},
      {"a WHO.TMP where the folder has no locks",
       {"HARBOR"},
       [](MemoryFileSystem& files) {
         files.refuseLocks();
         files.addFile("WHO.TMP", "another run's, or a killed one's");
       },
       "voxmere: /srv/bbs cannot be locked; going on without waiting for other runs (keep runs "
       "there from overlapping)\n"
       "voxmere: WHO.TMP: File exists; remove it if no other run is writing it, then run again\n"},
      {"a board name too long for the title",
       {std::string(32760, 'A')},
       none,
       "voxmere: making the title: a text longer than 32,767 bytes; give a shorter board name\n"},
      // After the new WHO.RIP stands: told, and the run succeeds.
      {"WHO.BBS not replaced",
       {"--bbs", "HARBOR"},
       [](MemoryFileSystem& files) {
         files.failCall(FileCall::kRename, FileFailure::kAccessRefused, 2);
       },
       "voxmere: WHO.BBS: Permission denied; not replaced; make the folder /srv/bbs writable for "
       "this user, then run again\n"},
      {"WHO.BBS not replaced, and WHO.TMB not removed",
       {"--bbs", "HARBOR"},
       [](MemoryFileSystem& files) {
         files.failCall(FileCall::kRename, FileFailure::kAccessRefused, 2);
         files.failCall(FileCall::kRemoveEntry, FileFailure::kDeviceFailure, 3);
       },
       "voxmere: WHO.BBS: Permission denied; not replaced; make the folder /srv/bbs writable for "
       "this user, then run again\n"
       "voxmere: WHO.TMB: Input/output error; remove it by hand\n"},
      {"an older letter case of WHO.RIP not removed",
       {"HARBOR"},
       [](MemoryFileSystem& files) {
         files.addFile("who.rip", "old");
         files.failCall(FileCall::kRemoveEntry, FileFailure::kDeviceFailure, 2);
       },
       "voxmere: who.rip: Input/output error; remove it by hand\n"},
      {"an older letter case of WHO.RIP that cannot be told from it",
       {"HARBOR"},
       [](MemoryFileSystem& files) {
         files.addFile("who.rip", "old");
         files.failCall(FileCall::kSameFile, FileFailure::kDeviceFailure);
       },
       "voxmere: who.rip: Input/output error; not removed, as it may be WHO.RIP itself\n"},
      {"the older letter cases not looked for",
       {"HARBOR"},
       [](MemoryFileSystem& files) {
         files.failCall(FileCall::kFindEntries, FileFailure::kDeviceFailure, 2);
       },
       "voxmere: /srv/bbs: Input/output error while listing the folder; older copies of WHO.RIP in "
       "other letter cases may be left: remove any by hand\n"},
      {"the folder not flushed to disk",
       {"HARBOR"},
       [](MemoryFileSystem& files) {
         files.failCall(FileCall::kFlushFolder, FileFailure::kDeviceFailure);
       },
       "voxmere: /srv/bbs: Input/output error while flushing the folder to disk; run sync\n"},
  };
  for (const NoticeCase& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryFileSystem files;
    files.addFile("Activity.001", kCaller);
    c.prepare(files);
    SummaryScreen summary;
    InProcessRun run =
        runInProcess(files, c.arguments, c.summary ? &summary : nullptr, c.utf8, c.missingLocale);
    EXPECT_EQ(run.notices, c.line);
  }
}

}  // namespace
}  // namespace voxmere
