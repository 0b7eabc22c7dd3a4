// Every line voxmere-preview can write on standard error, each with what
// brings it about: the line names its file or folder (standard input as
// such), and says what to do where there is something to do. (A --help or
// --version that cannot be written is "voxmere-preview: standard output:
// REASON", tested through the program in command_line_test.cc; where not
// even the exception for a lack of memory can be made, main's
// "voxmere-preview: out of memory; free some memory, then run again".)
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "preview/fonts/test_support.h"
#include "preview/program/run_preview.h"
#include "preview/program/test_support.h"
#include "preview/raster/test_support.h"
#include "runtime/memory_file_system.h"

namespace voxmere::preview {
namespace {

struct NoticeCase {
  const char* what;
  std::vector<std::string> arguments;
  std::function<void(MemoryFileSystem&)> prepare;  // beyond WHO.RIP, the example board's
  std::string lines;                               // all of standard error
  bool onATerminal = false;
};

// "x@PAUSE@" lines: one page each.
std::string pagesOfText(int pages) {
  std::string bytes;
  for (int i = 0; i < pages; ++i) bytes += "x@PAUSE@\r\n";
  return bytes;
}

TEST(Notices, EveryLineNamesItsFileOrFolderAndWhatToDo) {
  auto none = [](MemoryFileSystem&) {};
  const std::string kTry = "; try 'voxmere-preview --help'\n";
  const std::string kOther = "; remove it, or name the pages after another OUTPUT\n";
  const NoticeCase cases[] = {
      // The command line.
      {"an unknown option", {"-x", "WHO.RIP"}, none, "unknown option '-x'" + kTry},
      {"an option mistyped",
       {"--Page=2", "WHO.RIP"},
       none,
       "unknown option '--Page=2'; did you mean '--page'?\n"},
      {"a DOS sysop's help", {"/?"}, none, "unknown option '/?'; did you mean '--help'?\n"},
      {"an option that stands alone with more",
       {"--help", "WHO.RIP"},
       none,
       "--help takes no arguments" + kTry},
      {"an option that stands alone after another",
       {"--all-pages", "--version"},
       none,
       "--version cannot follow another option" + kTry},
      {"an option without its value",
       {"WHO.RIP", "--page"},
       none,
       "--page needs a page number" + kTry},
      {"a page that is no number",
       {"--page", "x", "WHO.RIP"},
       none,
       "'x' is not a page number" + kTry},
      {"a kind that is none", {"--as", "ansi", "WHO.RIP"}, none, "'ansi' is not rip or bbs" + kTry},
      {"a budget that is no number",
       {"--work-budget", "lots", "WHO.RIP"},
       none,
       "'lots' is not a number of pixels or none" + kTry},
      {"two ways of choosing pages",
       {"--page", "1", "--all-pages", "WHO.RIP"},
       none,
       "--page and --all-pages do not go together" + kTry},
      {"no file", {}, none, "no file named" + kTry},
      {"a name too many", {"a.rip", "b.png", "c"}, none, "too many names: 'c'" + kTry},
      {"standard input without an output",
       {"-"},
       none,
       "standard input needs an output name" + kTry},

      // The folders and files read.
      {"an icon folder that is not there",
       {"--icons", "mine", "WHO.RIP"},
       none,
       "mine: No such file or directory; give --icons a folder that is there\n"},
      {"a font folder that cannot be read",
       {"--fonts", "fonts", "WHO.RIP"},
       [](MemoryFileSystem& f) {
         f.addDirectory("fonts");
         f.failCall(FileCall::kListFolder, FileFailure::kAccessRefused);
       },
       "fonts: Permission denied; make it readable for this user, then run again\n"},
      {"a file that is not there", {"NEWS.RIP"}, none, "NEWS.RIP: No such file or directory\n"},
      {"a file that cannot be opened",
       {"WHO.RIP"},
       [](MemoryFileSystem& f) {
         f.failCall(FileCall::kOpenForReading, FileFailure::kAccessRefused);
       },
       "WHO.RIP: Permission denied; make it readable for this user, then run again\n"},
      {"a file that cannot be read",
       {"WHO.RIP"},
       [](MemoryFileSystem& f) { f.failCall(FileCall::kRead, FileFailure::kDeviceFailure); },
       "WHO.RIP: Input/output error; the disk's errors are in the system's log (dmesg)\n"},
      {"a font file of a package that is not there",
       {"WHO.RIP"},
       [](MemoryFileSystem& f) {
         f.failCall(FileCall::kOpenRegularFile, FileFailure::kNotFound, 2);
       },
       "/usr/share/hershey-fonts/rowmant.jhf: No such file or directory; it comes with the Debian "
       "package hershey-fonts-data: apt install --reinstall hershey-fonts-data\n"},
      {"a terminal font that is none, drawn by its substitute",
       {"--fonts", "fonts", "FONT.RIP"},
       [](MemoryFileSystem& f) {
         f.addDirectory("fonts");
         f.addFile("fonts/TRIP.CHR", "PK\x03\x04 a zip archive");
         f.addFile("FONT.RIP", "!|Y01000400|@0000A\r\n");
       },
       "fonts/TRIP.CHR: no BGI stroked font signature (PK 8 8); its substitute is drawn\n"
       "voxmere-preview: FONT.RIP: TRIP.CHR missing: its substitute drew 1 text\n"},
      {"BGI's own font 0 that is none, drawn by the console font",
       {"--fonts", "fonts", "FONT.RIP"},
       [](MemoryFileSystem& f) {
         f.addDirectory("fonts");
         f.addDirectory("/usr/share/fpcsrc");
         f.addDirectory("/usr/share/fpcsrc/3.2.2");
         f.addFile("/usr/share/fpcsrc/3.2.2/packages/graph/src/inc/fontdata.inc", "{ none }");
         f.addFile("FONT.RIP", "!|@0000A\r\n");
       },
       "/usr/share/fpcsrc/3.2.2/packages/graph/src/inc/fontdata.inc: no DefaultFontData array; "
       "its substitute is drawn\n"},
      {"Free Pascal sources that cannot be listed, font 0 the console font",
       {"--fonts", "fonts", "FONT.RIP"},
       [](MemoryFileSystem& f) {
         f.addDirectory("fonts");
         f.addDirectory("/usr/share/fpcsrc");
         f.addFile("FONT.RIP", "!|@0000A\r\n");
         // The listing of --fonts' folder comes first, then the sources'.
         f.failCall(FileCall::kListFolder, FileFailure::kAccessRefused, 2);
       },
       "/usr/share/fpcsrc: Permission denied while listing the folder; its substitute is drawn\n"},

      // The pages written.
      {"a disk that is full",
       {"WHO.RIP"},
       [](MemoryFileSystem& f) { f.setFreeSpace(0); },
       "WHO-1.png: No space left on device; free some space on the disk of /srv/bbs, then run "
       "again\n"},
      {"a folder that cannot be written",
       {"WHO.RIP"},
       [](MemoryFileSystem& f) { f.failCall(FileCall::kCreateNew, FileFailure::kAccessRefused); },
       "WHO-1.png: Permission denied; make the folder /srv/bbs writable for this user, then run "
       "again\n"},
      {"a temporary page that cannot be removed after a failure",
       {"WHO.RIP"},
       [](MemoryFileSystem& f) {
         f.failCall(FileCall::kRename, FileFailure::kAccessRefused);
         f.failCall(FileCall::kRemoveEntry, FileFailure::kAccessRefused);
       },
       "WHO-1.png: Permission denied; make the folder /srv/bbs writable for this user, then run "
       "again\n"
       "voxmere-preview: WHO-1.png.42.tmp: Permission denied; remove it by hand\n"},
      {"a line told before the failure that ends the run",
       {"--fonts", "fonts", "FONT.RIP"},
       [](MemoryFileSystem& f) {
         f.addDirectory("fonts");
         f.addFile("fonts/TRIP.CHR", "PK\x03\x04 a zip archive");
         f.addFile("FONT.RIP", "!|Y01000400|@0000A\r\n");
         f.setFreeSpace(0);
       },
       "fonts/TRIP.CHR: no BGI stroked font signature (PK 8 8); its substitute is drawn\n"
       "voxmere-preview: FONT-1.png: No space left on device; free some space on the disk of "
       "/srv/bbs, then run again\n"},
      {"a page's name taken by a link",
       {"WHO.RIP"},
       [](MemoryFileSystem& f) { f.addLink("WHO-1.png", "elsewhere"); },
       "WHO-1.png: is a symbolic link, not replaced" + kOther},
      {"a page's name taken by a FIFO",
       {"WHO.RIP"},
       [](MemoryFileSystem& f) { f.addSpecialFile("WHO-1.png"); },
       "WHO-1.png: is a FIFO or a device, not replaced" + kOther},
      {"a page's name taken by a folder",
       {"WHO.RIP"},
       [](MemoryFileSystem& f) { f.addDirectory("WHO-1.png"); },
       "WHO-1.png: is a folder, not replaced; remove or rename it, or name the pages after "
       "another OUTPUT\n"},
      {"a page's name taken by a read-only file",
       {"WHO.RIP"},
       [](MemoryFileSystem& f) { f.addFile("WHO-1.png", "kept", true); },
       "WHO-1.png: is read-only, not replaced; make it writable (chmod u+w WHO-1.png) or remove "
       "it\n"},
      {"a page named as the file drawn",
       {"--page", "1", "WHO.RIP", "WHO.RIP"},
       none,
       "WHO.RIP: is the file being drawn; name the pages after another OUTPUT\n"},
      {"a page asked for that is not there",
       {"--page", "4", "WHO.RIP"},
       none,
       "WHO.RIP has 3 pages; give --page a number from 1 to 3\n"},
      {"a page past the work budget",
       {"--work-budget", "1000", "BAR.RIP"},
       [](MemoryFileSystem& f) { f.addFile("BAR.RIP", "!|B00001010|B0000HR9P\r\n"); },
       "BAR.RIP: page 1 stopped at |B, its drawing past 1000 pixels; written as far as drawn "
       "(--work-budget N raises the bound, none lifts it)\n"},

      // What a drawing that went well tells.
      {"the pages written, on a terminal",
       {"WHO.RIP"},
       none,
       "WHO.RIP: wrote WHO-1.png ... WHO-3.png\n",
       true},
      {"what was left out",
       {"BAD.RIP"},
       [](MemoryFileSystem& f) { f.addFile("BAD.RIP", "!|L01\r\n!|1I000000010CHESS\r\n"); },
       "BAD.RIP: skipped 1 |L (truncated), 1 |1I (no icon CHESS.ICN)\n"},
      {"more pages than are written",
       {"MANY.BBS"},
       [](MemoryFileSystem& f) { f.addFile("MANY.BBS", pagesOfText(101) + "x"); },
       "MANY.BBS: more than 100 pages; wrote 1-100 (--all-pages writes every one)\n"},
      {"older pages past the last one written",
       {"WHO.RIP"},
       [](MemoryFileSystem& f) { f.addFile("WHO-4.png", "older"); },
       "WHO-4.png: older pages past this drawing's last (WHO-3.png), left as they are; remove "
       "them if they are not wanted\n"},
  };
  for (const NoticeCase& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryFileSystem files;
    addInstalledFonts(files);
    files.addFile("WHO.RIP", readFile(testDataPath("example_board.rip")));
    c.prepare(files);
    CountingSignalHold signals;
    const Outcome outcome =
        runPreview(c.arguments, {files, -1, debianFontFiles(), signals, 42, c.onATerminal});
    std::string expected;
    for (size_t start = 0; start < c.lines.size();) {
      const size_t end = c.lines.find('\n', start) + 1;
      const std::string line = c.lines.substr(start, end - start);
      expected += line.starts_with("voxmere-preview: ") ? line : "voxmere-preview: " + line;
      start = end;
    }
    EXPECT_EQ(outcome.standardError, expected);
  }
}

}  // namespace
}  // namespace voxmere::preview
