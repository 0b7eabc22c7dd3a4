// The pages as files, through the file seam's double: what is written,
// what is refused and what every fault leaves.
#include "preview/program/run_preview.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>

#include "preview/fonts/test_support.h"
#include "preview/program/test_support.h"
#include "preview/raster/test_support.h"
#include "runtime/memory_file_system.h"

namespace voxmere::preview {
namespace {

// The double, holding the installed fonts, which also checks that files
// are made, and temporary files renamed and removed, only while signals
// wait.
class WatchedFiles : public MemoryFileSystem {
 public:
  explicit WatchedFiles(const CountingSignalHold& signals) : signals_(signals) {
    addInstalledFonts(*this);
  }

  // Every name but the installed fonts'.
  std::vector<std::string> names() const {
    std::vector<std::string> names = MemoryFileSystem::names();
    std::erase_if(names, isInstalledFont);
    return names;
  }

  FileResult<FileHandle> createNew(const std::string& name) override {
    EXPECT_TRUE(signals_.held) << name << " created while signals do not wait";
    created.push_back(name);
    FileResult<FileHandle> made = MemoryFileSystem::createNew(name);
    if (whileCreating) whileCreating(name);
    return made;
  }
  FileError rename(const std::string& from, const std::string& to) override {
    EXPECT_TRUE(signals_.held || !from.ends_with(".tmp"))
        << from << " renamed while signals do not wait";
    return MemoryFileSystem::rename(from, to);
  }
  FileError removeEntry(const std::string& name) override {
    EXPECT_TRUE(signals_.held || !name.ends_with(".tmp"))
        << name << " removed while signals do not wait";
    return MemoryFileSystem::removeEntry(name);
  }

  std::vector<std::string> created;
  // Called as each file is created, as another program might act then.
  std::function<void(const std::string&)> whileCreating;

 private:
  const CountingSignalHold& signals_;
};

// "x@PAUSE@" lines: one page each.
std::string pagesOfText(int pages) {
  std::string bytes;
  for (int i = 0; i < pages; ++i) bytes += "x@PAUSE@\r\n";
  return bytes;
}

// What the lines say to do.
const std::string kFree = "; free some space on the disk of /srv/bbs, then run again";
const std::string kWritable = "; make the folder /srv/bbs writable for this user, then run again";
const std::string kDmesg = "; the disk's errors are in the system's log (dmesg)";
const std::string kOther = "; remove it, or name the pages after another OUTPUT";

class PagesInMemory : public ::testing::Test {
 protected:
  PagesInMemory() { files.addFile("WHO.RIP", readFile(testDataPath("example_board.rip"))); }

  Outcome run(const std::vector<std::string>& arguments) {
    FileHandle input = -1;
    if (std::find(arguments.begin(), arguments.end(), "-") != arguments.end()) {
      input = files.openForReading("input").value;
    }
    Outcome outcome = runPreview(arguments, {files, input, debianFontFiles(), signals, 42});
    EXPECT_FALSE(signals.held);
    return outcome;
  }
  // Every name but those given, which were there before.
  std::vector<std::string> namesBut(std::initializer_list<std::string> before) const {
    std::vector<std::string> names = files.names();
    std::erase_if(names, [&](const std::string& name) {
      return std::find(before.begin(), before.end(), name) != before.end();
    });
    return names;
  }
  // The page's file holds a whole image of that page.
  void expectPage(const std::string& name, int page) {
    std::optional<std::string> bytes = files.contents(name);
    ASSERT_TRUE(bytes) << name;
    std::string error;
    RgbImage image = decodePngColours(*bytes, error);
    EXPECT_EQ(error, "") << name;
    RgbImage golden =
        readPngColours(testDataPath("example_board-" + std::to_string(page) + ".png"), error);
    EXPECT_TRUE(image == golden) << name << " is not page " << page;
  }
  size_t pageSize(int page) const {
    return readFile(testDataPath("example_board-" + std::to_string(page) + ".png")).size();
  }

  CountingSignalHold signals;
  WatchedFiles files{signals};
};

TEST_F(PagesInMemory, EachPageIsRenamedOverItsNameFromATemporaryFileOfItsOwn) {
  files.addFile("WHO-2.png", "yesterday's page");
  Outcome outcome = run({"WHO.RIP"});
  EXPECT_EQ(outcome.exitCode, kExitDone);
  EXPECT_EQ(outcome.standardError, "");
  EXPECT_EQ(files.names(),
            (std::vector<std::string>{"WHO-1.png", "WHO-2.png", "WHO-3.png", "WHO.RIP"}));
  for (int page = 1; page <= 3; ++page) expectPage("WHO-" + std::to_string(page) + ".png", page);
  EXPECT_EQ(files.created,
            (std::vector<std::string>{"WHO-1.png.42.tmp", "WHO-2.png.42.tmp", "WHO-3.png.42.tmp"}));
  EXPECT_EQ(signals.holds, 3);
  EXPECT_EQ(files.callCount(FileCall::kFlushToDisk), 3);
  EXPECT_EQ(files.openHandles(), 0);
}

TEST_F(PagesInMemory, TemporaryNamesLeftByAnotherRunAreNeitherUsedNorTouched) {
  files.addFile("WHO-1.png.42.tmp", "another run's");
  files.addFile("WHO-1.png.42-2.tmp", "and another's");
  EXPECT_EQ(run({"--page", "1", "WHO.RIP"}).exitCode, kExitDone);
  EXPECT_EQ(files.contents("WHO-1.png.42.tmp"), "another run's");
  EXPECT_EQ(files.contents("WHO-1.png.42-2.tmp"), "and another's");
  expectPage("WHO-1.png", 1);
  EXPECT_EQ(files.created.back(), "WHO-1.png.42-3.tmp");
}

// A fault of one call: its `occurrence`th fails.
std::function<void(WatchedFiles&, size_t)> failing(FileCall call, FileFailure failure,
                                                   int occurrence = 1) {
  return [=](WatchedFiles& f, size_t) { f.failCall(call, failure, occurrence); };
}

// Each fault on the way: the pages before it stay, the failing one leaves
// nothing (an older file of its name stays as it was), the line names it.
TEST_F(PagesInMemory, AFaultEndsTheRunWithThePagesBeforeIt) {
  const struct {
    const char* what;
    std::function<void(WatchedFiles&, size_t page1)> fault;
    std::string line;
    int pagesKept;
  } kCases[] = {
      {"the disk fills up inside page 2",
       [](WatchedFiles& f, size_t page1) { f.setFreeSpace(page1 + 1000); },
       "WHO-2.png: No space left on device" + kFree, 1},
      {"the disk is full from the start", [](WatchedFiles& f, size_t) { f.setFreeSpace(0); },
       "WHO-1.png: No space left on device" + kFree, 0},
      {"the folder is read-only", failing(FileCall::kCreateNew, FileFailure::kAccessRefused),
       "WHO-1.png: Permission denied" + kWritable, 0},
      {"the medium is write-protected",
       failing(FileCall::kCreateNew, FileFailure::kWriteProtected, 2),
       "WHO-2.png: Read-only file system; mount the disk of /srv/bbs writable, then run again", 1},
      {"a write fails", failing(FileCall::kWrite, FileFailure::kDeviceFailure, 3),
       "WHO-3.png: Input/output error" + kDmesg, 2},
      {"the flush to the disk fails",
       failing(FileCall::kFlushToDisk, FileFailure::kDeviceFailure, 2),
       "WHO-2.png: Input/output error" + kDmesg, 1},
      {"the rename fails", failing(FileCall::kRename, FileFailure::kAccessRefused, 3),
       "WHO-3.png: Permission denied" + kWritable, 2},
      {"the input cannot be read", failing(FileCall::kRead, FileFailure::kUnreadableMedium),
       "WHO.RIP: Bad message", 0},
      {"a font cannot be opened",
       failing(FileCall::kOpenRegularFile, FileFailure::kAccessRefused, 1),
       "/usr/share/consolefonts/Uni2-VGA8.psf.gz: Permission denied; it comes with the Debian "
       "package console-setup-linux: apt install --reinstall console-setup-linux",
       0},
      {"a stroked font cannot be opened",
       failing(FileCall::kOpenRegularFile, FileFailure::kNotFound, 2),
       "/usr/share/hershey-fonts/rowmant.jhf: No such file or directory; it comes with the Debian "
       "package hershey-fonts-data: apt install --reinstall hershey-fonts-data",
       0},
      {"a font cannot be read", failing(FileCall::kRead, FileFailure::kDeviceFailure, 2),
       "/usr/share/consolefonts/Uni2-VGA8.psf.gz: Input/output error; it comes with the Debian "
       "package "
       "console-setup-linux: apt install --reinstall console-setup-linux",
       0},
      {"the input is missing", [](WatchedFiles& f, size_t) { f.removeEntry("WHO.RIP"); },
       "WHO.RIP: No such file or directory", 0},
      {"the input is a folder",
       [](WatchedFiles& f, size_t) {
         f.removeEntry("WHO.RIP");
         f.addDirectory("WHO.RIP");
       },
       "WHO.RIP: Is a directory", 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    CountingSignalHold caseSignals;
    WatchedFiles caseFiles(caseSignals);
    caseFiles.addFile("WHO.RIP", readFile(testDataPath("example_board.rip")));
    caseFiles.addFile("WHO-3.png", "an older third page");
    c.fault(caseFiles, pageSize(1));
    Outcome outcome = runPreview({"WHO.RIP"}, {caseFiles, -1, debianFontFiles(), caseSignals, 42});
    EXPECT_EQ(outcome.exitCode, kExitFileFailed);
    EXPECT_EQ(outcome.standardError, "voxmere-preview: " + c.line + "\n");
    EXPECT_FALSE(caseSignals.held);
    std::vector<std::string> expected;
    for (int page = 1; page <= c.pagesKept; ++page) {
      expected.push_back("WHO-" + std::to_string(page) + ".png");
    }
    if (c.pagesKept < 3) expected.push_back("WHO-3.png");
    if (caseFiles.contents("WHO.RIP") || caseFiles.findEntries("WHO.RIP").value.size() == 1) {
      expected.push_back("WHO.RIP");
    }
    EXPECT_EQ(caseFiles.names(), expected) << "no temporary file is left";
    if (c.pagesKept < 3) {
      EXPECT_EQ(caseFiles.contents("WHO-3.png"), "an older third page");
    }
    EXPECT_EQ(caseFiles.openHandles(), 0);
  }
}

// A temporary page that cannot be removed after the failure is named, with
// its reason, after the failure's line.
TEST_F(PagesInMemory, ATemporaryPageThatCannotBeRemovedIsNamed) {
  files.failCall(FileCall::kRename, FileFailure::kDeviceFailure);
  files.failCall(FileCall::kRemoveEntry, FileFailure::kAccessRefused);
  Outcome outcome = run({"WHO.RIP"});
  EXPECT_EQ(outcome.exitCode, kExitFileFailed);
  EXPECT_EQ(outcome.standardError,
            "voxmere-preview: WHO-1.png: Input/output error" + kDmesg +
                "\nvoxmere-preview: WHO-1.png.42.tmp: Permission denied; remove it by hand\n");
  EXPECT_EQ(namesBut({"WHO.RIP"}), std::vector<std::string>{"WHO-1.png.42.tmp"});
}

// A page name taken by what is not an ordinary writable file is refused,
// the entry left as it is, and the pages before it stay: one there from the
// start before anything is written for the page, one that takes the name
// while the page is written (after the folder was listed) at the rename.
TEST_F(PagesInMemory, APageNameThatIsNoOrdinaryFileIsRefused) {
  const struct {
    const char* what;
    std::function<void(WatchedFiles&)> put;
    std::string line;
  } kCases[] = {
      {"a link", [](WatchedFiles& f) { f.addLink("WHO-2.png", "victim"); },
       "WHO-2.png: is a symbolic link, not replaced" + kOther},
      {"a dangling link", [](WatchedFiles& f) { f.addLink("WHO-2.png", "nowhere"); },
       "WHO-2.png: is a symbolic link, not replaced" + kOther},
      {"a FIFO", [](WatchedFiles& f) { f.addSpecialFile("WHO-2.png"); },
       "WHO-2.png: is a FIFO or a device, not replaced" + kOther},
      {"a folder", [](WatchedFiles& f) { f.addDirectory("WHO-2.png"); },
       "WHO-2.png: is a folder, not replaced; remove or rename it, or name the pages after "
       "another OUTPUT"},
      {"a read-only file", [](WatchedFiles& f) { f.addFile("WHO-2.png", "kept", true); },
       "WHO-2.png: is read-only, not replaced; make it writable (chmod u+w WHO-2.png) or remove "
       "it"},
  };
  for (const bool whileWritten : {false, true}) {
    for (const auto& c : kCases) {
      SCOPED_TRACE(std::string(c.what) + (whileWritten ? ", made while the page is written" : ""));
      // The folder as the run must leave it, but for the page before.
      CountingSignalHold expectedSignals;
      WatchedFiles expected(expectedSignals);
      CountingSignalHold caseSignals;
      WatchedFiles caseFiles(caseSignals);
      for (WatchedFiles* folder : {&expected, &caseFiles}) {
        folder->addFile("WHO.RIP", readFile(testDataPath("example_board.rip")));
        folder->addFile("victim", "the sysop's file");
      }
      c.put(expected);
      if (whileWritten) {
        caseFiles.whileCreating = [&](const std::string& name) {
          if (name == "WHO-2.png.42.tmp") c.put(caseFiles);
        };
      } else {
        c.put(caseFiles);
      }
      Outcome outcome =
          runPreview({"WHO.RIP"}, {caseFiles, -1, debianFontFiles(), caseSignals, 42});
      EXPECT_EQ(outcome.exitCode, kExitFileFailed);
      EXPECT_EQ(outcome.standardError, "voxmere-preview: " + c.line + "\n");
      std::map<std::string, std::string> after = caseFiles.snapshot();
      EXPECT_EQ(after.erase("WHO-1.png"), 1u) << "the page before it stays";
      EXPECT_EQ(after, expected.snapshot()) << "the entry as it was, no temporary file";
      if (!whileWritten) {
        EXPECT_EQ(caseFiles.created, std::vector<std::string>{"WHO-1.png.42.tmp"});
      }
    }
  }
}

TEST_F(PagesInMemory, NoPageReplacesTheFileBeingDrawn) {
  files.addLink("link.rip", "WHO.RIP");
  std::string bulletin = *files.contents("WHO.RIP");
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--page", "1", "WHO.RIP", "WHO.RIP"},
        std::vector<std::string>{"--page", "2", "link.rip", "WHO.RIP"}}) {
    Outcome outcome = run(arguments);
    EXPECT_EQ(outcome.exitCode, kExitFileFailed);
    EXPECT_EQ(outcome.standardError,
              "voxmere-preview: WHO.RIP: is the file being drawn; name the pages after another "
              "OUTPUT\n");
  }
  EXPECT_EQ(files.contents("WHO.RIP"), bulletin);
  EXPECT_EQ(files.names(), (std::vector<std::string>{"WHO.RIP", "link.rip"}));
}

// RIPscrip pages are 640x350, a text display file's 640x400; --as decides
// against the content.
TEST_F(PagesInMemory, TheKindIsToldByTheContentOrByAs) {
  files.addFile("WHO.BBS", "@CLS@@0E@Callers to HARBOR@07@\r\n@PAUSE@\r\n@CLS@more\r\n");
  files.addFile("input", "@CLS@from standard input\r\n");
  auto sizes = [&](const std::vector<std::string>& pages) {
    std::vector<std::pair<int, int>> found;
    for (const std::string& page : pages) {
      std::string error;
      RgbImage image = decodePngColours(files.contents(page).value_or(""), error);
      EXPECT_EQ(error, "") << page;
      found.emplace_back(image.width, image.height);
    }
    return found;
  };
  using Sizes = std::vector<std::pair<int, int>>;
  EXPECT_EQ(run({"WHO.BBS"}).exitCode, kExitDone);
  EXPECT_EQ(sizes({"WHO-bbs-1.png", "WHO-bbs-2.png"}), (Sizes{{640, 400}, {640, 400}}));
  EXPECT_EQ(run({"--as", "rip", "WHO.BBS", "asRip.png"}).exitCode, kExitDone);
  EXPECT_EQ(sizes({"asRip-1.png", "asRip-2.png"}), (Sizes{{640, 350}, {640, 350}}));
  EXPECT_EQ(run({"WHO.RIP", "rip.png"}).exitCode, kExitDone);
  EXPECT_EQ(sizes({"rip-1.png"}), (Sizes{{640, 350}}));
  EXPECT_EQ(run({"--as", "bbs", "WHO.RIP", "--page", "1", "asText.png"}).exitCode, kExitDone);
  EXPECT_EQ(sizes({"asText.png"}), (Sizes{{640, 400}}));
  EXPECT_EQ(run({"-", "piped.png"}).exitCode, kExitDone);
  EXPECT_EQ(sizes({"piped-1.png"}), (Sizes{{640, 400}}));
}

// Pages named after FILE carry "-bbs" when FILE is drawn as a text display
// file, so WHO.BBS and WHO.RIP never write over each other's; pages named
// after OUTPUT are as OUTPUT says. With standard error on a terminal one
// line names what was written.
TEST_F(PagesInMemory, TextDisplayPagesAndRipscripPagesNeverShareNames) {
  files.addFile("WHO.BBS", "first@PAUSE@\r\nsecond\r\n");
  files.addDirectory("dir");
  files.addFile("dir/WHO.RIP", "!|c01\r\n");
  auto onATerminal = [&](const std::vector<std::string>& arguments) {
    Outcome outcome = runPreview(arguments, {files, -1, debianFontFiles(), signals, 42, true});
    EXPECT_EQ(outcome.exitCode, kExitDone) << outcome.standardError;
    return outcome.standardError;
  };
  const struct {
    std::vector<std::string> arguments;
    std::string line;  // what was written
  } kCases[] = {
      {{"WHO.RIP"}, "WHO.RIP: wrote WHO-1.png ... WHO-3.png"},
      {{"WHO.BBS"}, "WHO.BBS: wrote WHO-bbs-1.png, WHO-bbs-2.png"},
      {{"--page", "2", "WHO.BBS"}, "WHO.BBS: wrote WHO-bbs-2.png"},
      {{"--as", "bbs", "dir/WHO.RIP"}, "dir/WHO.RIP: wrote dir/WHO-bbs-1.png"},
      {{"WHO.BBS", "out.png"}, "WHO.BBS: wrote out-1.png, out-2.png"},
      {{"--page", "1", "WHO.BBS", "one.png"}, "WHO.BBS: wrote one.png"},
      {{"--as", "rip", "WHO.BBS", "asRip.png"}, "WHO.BBS: wrote asRip-1.png, asRip-2.png"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(onATerminal(c.arguments), "voxmere-preview: " + c.line + "\n") << c.line;
  }
  EXPECT_EQ(files.names(),
            (std::vector<std::string>{"WHO-1.png", "WHO-2.png", "WHO-3.png", "WHO-bbs-1.png",
                                      "WHO-bbs-2.png", "WHO.BBS", "WHO.RIP", "asRip-1.png",
                                      "asRip-2.png", "dir", "dir/WHO-bbs-1.png", "dir/WHO.RIP",
                                      "one.png", "out-1.png", "out-2.png"}));
  // Under cron, without a terminal, a run that went well says nothing.
  EXPECT_EQ(runPreview({"WHO.BBS"}, {files, -1, debianFontFiles(), signals, 42}).standardError, "");
}

// The font a text display file needs, and only that one, is missing.
TEST_F(PagesInMemory, AMissingCellFontNamesItsPackage) {
  files.addFile("WHO.BBS", "hello\r\n");
  FontFiles fonts = debianFontFiles();
  fonts.cells.path = "/nonexistent/Uni2-VGA16.psf.gz";
  Outcome outcome = runPreview({"WHO.BBS"}, {files, -1, fonts, signals, 42});
  EXPECT_EQ(outcome.exitCode, kExitFileFailed);
  EXPECT_EQ(outcome.standardError,
            "voxmere-preview: /nonexistent/Uni2-VGA16.psf.gz: No such file or directory; it comes "
            "with the Debian package console-setup-linux: apt install --reinstall "
            "console-setup-linux\n");
  EXPECT_EQ(runPreview({"WHO.RIP"}, {files, -1, fonts, signals, 42}).exitCode, kExitDone);
}

TEST_F(PagesInMemory, AtMostAHundredPagesUnlessAllAreAskedFor) {
  files.addFile("input", pagesOfText(150));
  Outcome capped = run({"-", "many.png"});
  EXPECT_EQ(capped.exitCode, kExitDone);
  EXPECT_EQ(capped.standardError,
            "voxmere-preview: standard input: more than 100 pages; wrote 1-100 (--all-pages writes "
            "every one)\n");
  EXPECT_EQ(files.names().size(), 102u);
  EXPECT_TRUE(files.contents("many-100.png"));
  EXPECT_FALSE(files.contents("many-101.png"));

  Outcome all = run({"--all-pages", "-", "many.png"});
  EXPECT_EQ(all.exitCode, kExitDone);
  EXPECT_EQ(all.standardError, "");
  EXPECT_EQ(files.names().size(), 152u);

  Outcome one = run({"-", "--page", "150", "one.png"});
  EXPECT_EQ(one.exitCode, kExitDone);
  EXPECT_EQ(one.standardError, "");
  EXPECT_TRUE(files.contents("one.png"));

  // A hundred pages, RIPscrip or text, are all there are: no line.
  for (const std::string kind : {"bbs", "rip"}) {
    files.addFile("input", pagesOfText(100));
    Outcome hundred = run({"--as", kind, "-", kind + ".png"});
    EXPECT_EQ(hundred.exitCode, kExitDone) << kind;
    EXPECT_EQ(hundred.standardError, "") << kind;
    EXPECT_TRUE(files.contents(kind + "-100.png")) << kind;
    files.addFile("input", pagesOfText(100) + "!|S010C|B00000909\r\n");
    EXPECT_EQ(run({"--as", kind, "-", kind + ".png"}).standardError,
              "voxmere-preview: standard input: more than 100 pages; wrote 1-100 (--all-pages "
              "writes every one)\n")
        << kind;
  }
}

// A page whose drawing passes the budget ends the run: the pages before it
// are written, it is written as far as it was drawn, and the line says
// where it stopped and how to go on.
TEST_F(PagesInMemory, APagePastTheWorkBudgetIsWrittenAsFarAsItWasDrawn) {
  const std::string fullBar = "|B0000HZ9Q";  // 224,000 pixels
  files.addFile("BARS.RIP", "!|S010C|B00000909\r\n@PAUSE@\r\n!|S0109" + fullBar + fullBar +
                                "|S010E" + fullBar + "\r\n@PAUSE@\r\n!|B00000909\r\n");
  // The palette entries a page shows.
  auto entries = [&](const std::string& page) {
    std::string error;
    RgbImage image = decodePngColours(files.contents(page).value_or(""), error);
    EXPECT_EQ(error, "") << page;
    std::set<int> shown;
    for (int entry = 0; entry < 16; ++entry) {
      const Rgb colour = egaColour(defaultPalette()[entry]);
      if (std::find(image.pixels.begin(), image.pixels.end(), colour) != image.pixels.end()) {
        shown.insert(entry);
      }
    }
    return shown;
  };

  Outcome cut = run({"--work-budget", "500000", "BARS.RIP"});
  EXPECT_EQ(cut.exitCode, kExitFileFailed);
  EXPECT_EQ(cut.standardError,
            "voxmere-preview: BARS.RIP: page 2 stopped at |B, its drawing past 500000 pixels; "
            "written as far as drawn (--work-budget N raises the bound, none lifts it)\n");
  EXPECT_EQ(files.names(),
            (std::vector<std::string>{"BARS-1.png", "BARS-2.png", "BARS.RIP", "WHO.RIP"}));
  EXPECT_EQ(entries("BARS-1.png"), (std::set<int>{0, 12}));
  EXPECT_EQ(entries("BARS-2.png"), std::set<int>{9});

  Outcome asked = run({"--work-budget=500000", "--page", "3", "BARS.RIP", "third.png"});
  EXPECT_EQ(asked.exitCode, kExitFileFailed);
  EXPECT_EQ(asked.standardError,
            "voxmere-preview: BARS.RIP: page 2 stopped at |B, its drawing past 500000 pixels "
            "(--work-budget N raises the bound, none lifts it)\n");
  EXPECT_FALSE(files.contents("third.png"));

  Outcome whole = run({"--work-budget", "none", "BARS.RIP"});
  EXPECT_EQ(whole.exitCode, kExitDone);
  EXPECT_EQ(whole.standardError, "");
  EXPECT_TRUE(files.contents("BARS-3.png"));
  EXPECT_EQ(run({"BARS.RIP"}).exitCode, kExitDone) << "far within the default";
}

TEST_F(PagesInMemory, OlderPagesPastTheLastOneWrittenAreNamedAndKept) {
  files.addFile("input", pagesOfText(1));
  for (const char* name : {"WHO-2.png", "WHO-3.png", "WHO-10.png", "WHO-03.png", "WHO-x.png",
                           "who-4.png", "WHO-5.png.7.tmp", "WHO-1.png", "OTHER-2.png"}) {
    files.addFile(name, "old");
  }
  files.addLink("WHO-11.png", "elsewhere");
  std::vector<std::string> before = files.names();
  Outcome outcome = run({"-", "WHO.png"});
  EXPECT_EQ(outcome.exitCode, kExitDone);
  EXPECT_EQ(outcome.standardError,
            "voxmere-preview: WHO-2.png, WHO-3.png, WHO-10.png, WHO-11.png: older pages past this "
            "drawing's last (WHO-1.png), left as they are; remove them if they are not wanted\n");
  EXPECT_EQ(files.names(), before);
  EXPECT_NE(files.contents("WHO-1.png"), "old");

  EXPECT_EQ(run({"--page", "1", "-", "WHO.png"}).standardError, "") << "one page asked for";

  files.addDirectory("dir");
  files.addFile("dir/WHO.RIP", *files.contents("WHO.RIP"));
  for (int page = 1; page <= 15; ++page)
    files.addFile("dir/WHO-" + std::to_string(page) + ".png", "");
  EXPECT_EQ(run({"dir/WHO.RIP"}).standardError,
            "voxmere-preview: dir/WHO-4.png, dir/WHO-5.png, dir/WHO-6.png, dir/WHO-7.png, "
            "dir/WHO-8.png, dir/WHO-9.png, dir/WHO-10.png, dir/WHO-11.png, dir/WHO-12.png, "
            "dir/WHO-13.png and 2 more: older pages past this drawing's last (WHO-3.png), left as "
            "they are; remove them if they are not wanted\n");
}

}  // namespace
}  // namespace voxmere::preview
