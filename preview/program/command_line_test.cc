#include "preview/program/command_line.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include "preview/fonts/test_font_file.h"
#include "preview/program/options.h"
#include "preview/program/run_preview.h"
#include "preview/program/test_support.h"
#include "preview/raster/test_support.h"
#include "runtime/memory_file_system.h"
#include "runtime/option_table_checks.h"
#include "runtime/posix_file_system.h"
#include "runtime/scripted_interrupts.h"

namespace voxmere::preview {
namespace {

namespace fs = std::filesystem;

// The preview on the real file system, signals never waiting.
Outcome run(const std::vector<std::string>& arguments, FileHandle input = -1,
            const FontFiles& fonts = debianFontFiles()) {
  const ScriptedInterrupts noSignal;
  PosixFileSystem files(noSignal);
  CountingSignalHold signals;
  return runPreview(arguments, {files, input, fonts, signals, 42});
}

// `path` opened for reading as standard input would be.
class InputFile {
 public:
  explicit InputFile(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY)) {
    EXPECT_GE(fd_, 0) << path;
  }
  ~InputFile() { ::close(fd_); }
  int fd() const { return fd_; }

 private:
  int fd_;
};

// Each case as the arguments are refused: exit 2 and this one line.
TEST(CommandLine, RefusedArguments) {
  const std::string kTry = "; try 'voxmere-preview --help'\n";
  const struct {
    std::vector<std::string> arguments;
    std::string line;
  } kCases[] = {
      {{}, "no file named" + kTry},
      {{"--"}, "no file named" + kTry},
      {{"--page"}, "--page needs a page number" + kTry},
      {{"WHO.RIP", "--icons"}, "--icons needs a folder" + kTry},
      {{"WHO.RIP", "--fonts"}, "--fonts needs a folder" + kTry},
      {{"--Fonts=x", "WHO.RIP"}, "unknown option '--Fonts=x'; did you mean '--fonts'?\n"},
      {{"--page", "0", "WHO.RIP"}, "'0' is not a page number" + kTry},
      {{"--page=-1", "WHO.RIP"}, "'-1' is not a page number" + kTry},
      {{"--page", "2x", "WHO.RIP"}, "'2x' is not a page number" + kTry},
      {{"--page", "99999999999", "WHO.RIP"}, "'99999999999' is not a page number" + kTry},
      {{"--page=", "WHO.RIP"}, "'' is not a page number" + kTry},
      {{"--bogus", "WHO.RIP"}, "unknown option '--bogus'" + kTry},
      {{"-x", "WHO.RIP"}, "unknown option '-x'" + kTry},
      {{"-hV", "WHO.RIP"}, "unknown option '-hV'" + kTry},
      {{"WHO.RIP", "-X"}, "unknown option '-X'" + kTry},
      {{"-help"}, "unknown option '-help'; did you mean '--help'?\n"},
      {{"-HELP"}, "unknown option '-HELP'; did you mean '--help'?\n"},
      {{"--Help"}, "unknown option '--Help'; did you mean '--help'?\n"},
      {{"/?"}, "unknown option '/?'; did you mean '--help'?\n"},
      {{"/h"}, "unknown option '/h'; did you mean '--help'?\n"},
      {{"/H"}, "unknown option '/H'; did you mean '--help'?\n"},
      {{"/help"}, "unknown option '/help'; did you mean '--help'?\n"},
      {{"WHO.RIP", "/HELP"}, "unknown option '/HELP'; did you mean '--help'?\n"},
      {{"-version"}, "unknown option '-version'; did you mean '--version'?\n"},
      {{"-VERSION"}, "unknown option '-VERSION'; did you mean '--version'?\n"},
      {{"-page", "2", "WHO.RIP"}, "unknown option '-page'; did you mean '--page'?\n"},
      {{"-page=2", "WHO.RIP"}, "unknown option '-page=2'; did you mean '--page'?\n"},
      {{"a.rip", "b.png", "c"}, "too many names: 'c'" + kTry},
      {{"a.rip", "--", "b.png", "c"}, "too many names: 'c'" + kTry},
      {{"-"}, "standard input needs an output name" + kTry},
      {{"--page", "1", "-"}, "standard input needs an output name" + kTry},
      {{"--help", "x"}, "--help takes no arguments" + kTry},
      {{"-h", "WHO.RIP"}, "-h takes no arguments" + kTry},
      {{"-V", "-h"}, "-V takes no arguments" + kTry},
      {{"WHO.RIP", "--version"}, "--version takes no arguments" + kTry},
      {{"--page", "2", "--help"}, "--help cannot follow another option" + kTry},
      {{"--help=x"}, "unknown option '--help=x'; did you mean '--help'?\n"},
      {{"--page", "2", "--all-pages", "WHO.RIP"},
       "--page and --all-pages do not go together" + kTry},
      {{"-all-pages", "WHO.RIP"}, "unknown option '-all-pages'; did you mean '--all-pages'?\n"},
      {{"WHO.BBS", "--as"}, "--as needs rip or bbs" + kTry},
      {{"--as", "ansi", "WHO.BBS"}, "'ansi' is not rip or bbs" + kTry},
      {{"--as=", "WHO.BBS"}, "'' is not rip or bbs" + kTry},
      {{"-as", "bbs", "WHO.BBS"}, "unknown option '-as'; did you mean '--as'?\n"},
      {{"WHO.RIP", "--work-budget"}, "--work-budget needs a number of pixels or none" + kTry},
      {{"--Work-Budget", "9", "WHO.RIP"},
       "unknown option '--Work-Budget'; did you mean '--work-budget'?\n"},
      // What the line echoes of an argument, its control bytes as '?': the
      // line stays one line and sends the terminal text alone.
      {{"-\x1B[2J", "WHO.RIP"}, "unknown option '-?[2J'" + kTry},
      {{"--page", "1\n2", "WHO.RIP"}, "'1?2' is not a page number" + kTry},
      {{"--as=r\rip", "WHO.BBS"}, "'r?ip' is not rip or bbs" + kTry},
      {{"a.rip", "b.png", "c\nd"}, "too many names: 'c?d'" + kTry},
  };
  for (const auto& c : kCases) {
    PreviewRequest request = parseArguments(c.arguments);
    EXPECT_EQ(request.action, PreviewRequest::Action::kRefused) << c.line;
    EXPECT_EQ(request.refusal, "voxmere-preview: " + c.line);
  }
  Outcome outcome = run({"-help"});
  EXPECT_EQ(outcome.exitCode, kExitUsage);
  EXPECT_EQ(outcome.standardError,
            "voxmere-preview: unknown option '-help'; did you mean '--help'?\n");
  EXPECT_EQ(outcome.standardOutput, "");
}

TEST(CommandLine, AcceptedArguments) {
  const struct {
    std::vector<std::string> arguments;
    std::optional<int> page;
    std::string input;
    std::optional<std::string> output;
    bool allPages = false;
    std::optional<InputKind> kind = std::nullopt;
  } kCases[] = {
      {{"--all-pages", "WHO.RIP"}, std::nullopt, "WHO.RIP", std::nullopt, true},
      {{"--as", "bbs", "WHO.TXT"},
       std::nullopt,
       "WHO.TXT",
       std::nullopt,
       false,
       InputKind::kDisplayFile},
      {{"--as=RIP", "-", "out.png"}, std::nullopt, "-", "out.png", false, InputKind::kRipscrip},
      {{"--as", "rip", "--as", "bbs", "x"},
       std::nullopt,
       "x",
       std::nullopt,
       false,
       InputKind::kDisplayFile},
      {{"WHO.RIP"}, std::nullopt, "WHO.RIP", std::nullopt},
      {{"WHO.RIP", "out.png"}, std::nullopt, "WHO.RIP", "out.png"},
      {{"--page", "2", "WHO.RIP"}, 2, "WHO.RIP", std::nullopt},
      {{"WHO.RIP", "--page=3", "out.png"}, 3, "WHO.RIP", "out.png"},
      {{"--page", "1", "--page", "4", "WHO.RIP"}, 4, "WHO.RIP", std::nullopt},
      {{"-", "out.png"}, std::nullopt, "-", "out.png"},
      {{"--", "-x"}, std::nullopt, "-x", std::nullopt},
      {{"--", "--help", "/h"}, std::nullopt, "--help", "/h"},
      {{"./-help"}, std::nullopt, "./-help", std::nullopt},
  };
  for (const auto& c : kCases) {
    PreviewRequest request = parseArguments(c.arguments);
    EXPECT_EQ(request.action, PreviewRequest::Action::kDraw) << request.refusal;
    EXPECT_EQ(request.page, c.page) << c.input;
    EXPECT_EQ(request.input, c.input);
    EXPECT_EQ(request.output, c.output) << c.input;
    EXPECT_EQ(request.allPages, c.allPages) << c.input;
    EXPECT_EQ(request.kind, c.kind) << c.input;
  }
}

TEST(CommandLine, AWorkBudgetIsAPixelCountOrNone) {
  const struct {
    std::string value;
    std::optional<uint64_t> budget;  // none: refused
  } kCases[] = {
      {"none", 0},
      {"NONE", 0},
      {"1", 1},
      {"18446744073709551615", UINT64_MAX},
      {"18446744073709551616", std::nullopt},
      {"0", std::nullopt},
      {"-5", std::nullopt},
      {"5e8", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : kCases) {
    PreviewRequest request = parseArguments({"--work-budget=" + c.value, "WHO.RIP"});
    if (c.budget) {
      EXPECT_EQ(request.action, PreviewRequest::Action::kDraw) << request.refusal;
      EXPECT_EQ(request.workBudget, *c.budget) << c.value;
    } else {
      EXPECT_EQ(request.refusal, "voxmere-preview: '" + c.value +
                                     "' is not a number of pixels or none; try 'voxmere-preview "
                                     "--help'\n");
    }
  }
  EXPECT_EQ(parseArguments({"WHO.RIP"}).workBudget, kDefaultWorkBudget);
  // The help gives the default as it is.
  for (const OptionRow<PreviewOption>& row : previewOptions()) {
    if (row.key == PreviewOption::kWorkBudget) {
      EXPECT_NE(row.help.find("(" + std::to_string(kDefaultWorkBudget) + " "), std::string::npos)
          << row.help;
    }
  }
}

TEST(CommandLine, IconFoldersInTheOrderGiven) {
  PreviewRequest request = parseArguments({"--icons", "a", "WHO.RIP", "--icons=b/c"});
  EXPECT_EQ(request.action, PreviewRequest::Action::kDraw) << request.refusal;
  EXPECT_EQ(request.iconFolders, (std::vector<std::string>{"a", "b/c"}));
  EXPECT_EQ(request.input, "WHO.RIP");
}

TEST(CommandLine, FontFoldersInTheOrderGiven) {
  PreviewRequest request = parseArguments({"--fonts", "a", "WHO.RIP", "--fonts=b/c", "--icons=d"});
  EXPECT_EQ(request.action, PreviewRequest::Action::kDraw) << request.refusal;
  EXPECT_EQ(request.fontFolders, (std::vector<std::string>{"a", "b/c"}));
  EXPECT_EQ(request.iconFolders, (std::vector<std::string>{"d"}));
}

TEST(CommandLine, HelpAndVersion) {
  Outcome help = run({"--help"});
  EXPECT_EQ(help.exitCode, kExitDone);
  EXPECT_EQ(help.standardError, "");
  EXPECT_EQ(help.standardOutput, helpText());
  EXPECT_TRUE(help.standardOutput.starts_with("Usage: voxmere-preview ")) << help.standardOutput;
  EXPECT_EQ(run({"-h"}).standardOutput, help.standardOutput);

  Outcome version = run({"--version"});
  EXPECT_EQ(version.exitCode, kExitDone);
  EXPECT_TRUE(version.standardOutput.starts_with("voxmere-preview 1.")) << version.standardOutput;
  EXPECT_TRUE(version.standardOutput.ends_with("\n"));
  EXPECT_EQ(run({"-V"}).standardOutput, version.standardOutput);
}

using Row = OptionRow<PreviewOption>;

// The table's names, long and short, of the rows `wanted` takes.
std::set<std::string> namesOf(bool (*wanted)(const Row&)) {
  return optionNames(previewOptions(), wanted);
}

// The help lists every option of the table, each as its entry, between the
// usage and the text after the options.
TEST(OptionTable, TheHelpListsEveryOption) {
  const std::string help = helpText();
  const std::string list = optionHelpList(previewOptions());
  EXPECT_NE(help.find("\n\n" + list + "Any other argument"), std::string::npos) << help;
  for (const Row& row : previewOptions()) {
    EXPECT_NE(list.find(optionHelpEntry(row.shortName, row.name, row.value, row.help)),
              std::string::npos)
        << row.name;
  }
}

// Each row's names and value as the parser takes them.
TEST(OptionTable, TheParserTakesEveryOption) {
  for (const Row& row : previewOptions()) {
    for (std::string_view name : {row.name, row.shortName}) {
      if (name.empty()) continue;
      std::vector<std::string> arguments = {std::string(name)};
      if (!row.alone) {
        if (row.key == PreviewOption::kPage) arguments.emplace_back("2");
        if (row.key == PreviewOption::kAs) arguments.emplace_back("bbs");
        if (row.key == PreviewOption::kWorkBudget) arguments.emplace_back("none");
        if (row.key == PreviewOption::kIcons || row.key == PreviewOption::kFonts) {
          arguments.emplace_back("folder");
        }
        EXPECT_EQ(arguments.size() > 1, !row.value.empty()) << name;
        arguments.emplace_back("WHO.RIP");
      }
      const PreviewRequest request = parseArguments(arguments);
      EXPECT_NE(request.action, PreviewRequest::Action::kRefused)
          << name << ": " << request.refusal;
      EXPECT_EQ(request.input, row.alone ? "" : "WHO.RIP") << name;
    }
  }
}

// What the completion script offers after `words`.
std::set<std::string> completed(const std::vector<std::string>& words) {
  return completionOffers(
      std::string(VOXMERE_SOURCE_DIR) + "/packaging/bash-completion/voxmere-preview",
      "_voxmere_preview", "voxmere-preview", words);
}

TEST(OptionTable, TheCompletionOffersEveryOptionAndNoOther) {
  EXPECT_EQ(completed({"-"}), namesOf([](const Row&) { return true; }));
  // After another option only those that may keep it company.
  const std::set<std::string> companions = namesOf([](const Row& row) { return !row.alone; });
  for (const Row& row : previewOptions()) {
    if (row.alone || row.key == PreviewOption::kEndOfOptions) continue;
    std::vector<std::string> words = {std::string(row.name)};
    if (!row.value.empty()) words.emplace_back("x");
    words.emplace_back("-");
    EXPECT_EQ(completed(words), companions) << row.name;
  }
}

TEST(OptionTable, TheManualPageDescribesEveryOption) {
  std::ifstream file(std::string(VOXMERE_SOURCE_DIR) + "/man/voxmere-preview.1");
  const std::string page((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  const std::vector<std::string> tags = optionTags(page);
  ASSERT_FALSE(tags.empty());
  for (const Row& row : previewOptions()) {
    for (std::string_view name : {row.name, row.shortName}) {
      if (!name.empty()) {
        EXPECT_TRUE(tagsName(tags, name)) << name;
      }
    }
  }
}

class PreviewFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    bulletin = scratch.file("WHO.RIP");
    fs::copy_file(testDataPath("example_board.rip"), bulletin);
  }
  std::string page(int n) const { return scratch.file("WHO-" + std::to_string(n) + ".png"); }
  std::vector<std::string> pngs() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(scratch.path())) {
      if (entry.path().extension() == ".png") names.push_back(entry.path().filename());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  ScratchDirectory scratch;
  std::string bulletin;
};

TEST_F(PreviewFiles, EveryPageBesideTheInput) {
  Outcome outcome = run({bulletin});
  EXPECT_EQ(outcome.exitCode, kExitDone);
  EXPECT_EQ(outcome.standardError, "");
  EXPECT_EQ(pngs(), (std::vector<std::string>{"WHO-1.png", "WHO-2.png", "WHO-3.png"}));
}

TEST_F(PreviewFiles, OnePageToItsOwnName) {
  run({bulletin});
  std::string second = readFile(page(2));
  fs::remove(page(1));
  fs::remove(page(2));
  fs::remove(page(3));

  Outcome named = run({"--page", "2", bulletin, scratch.file("out.png")});
  EXPECT_EQ(named.exitCode, kExitDone);
  EXPECT_EQ(pngs(), (std::vector<std::string>{"out.png"}));
  EXPECT_EQ(readFile(scratch.file("out.png")), second);

  fs::remove(scratch.file("out.png"));
  EXPECT_EQ(run({"--page=2", bulletin}).exitCode, kExitDone);
  EXPECT_EQ(pngs(), (std::vector<std::string>{"WHO-2.png"}));
  EXPECT_EQ(readFile(page(2)), second);
}

TEST_F(PreviewFiles, AnOutputNameNamesEveryPage) {
  EXPECT_EQ(run({bulletin, scratch.file("out.png")}).exitCode, kExitDone);
  EXPECT_EQ(pngs(), (std::vector<std::string>{"out-1.png", "out-2.png", "out-3.png"}));
}

TEST_F(PreviewFiles, StandardInput) {
  run({"--page", "3", bulletin, scratch.file("from-file.png")});
  InputFile input(bulletin);
  Outcome outcome = run({"--page", "3", "-", scratch.file("from-input.png")}, input.fd());
  EXPECT_EQ(outcome.exitCode, kExitDone);
  EXPECT_EQ(readFile(scratch.file("from-input.png")), readFile(scratch.file("from-file.png")));
}

TEST_F(PreviewFiles, APageOutsideTheFile) {
  Outcome outcome = run({"--page", "4", bulletin});
  EXPECT_EQ(outcome.exitCode, kExitFileFailed);
  EXPECT_EQ(outcome.standardError,
            "voxmere-preview: " + bulletin + " has 3 pages; give --page a number from 1 to 3\n");
  EXPECT_TRUE(pngs().empty());

  std::ofstream(scratch.file("one.rip")) << "!|c01\r\n";
  EXPECT_EQ(run({"--page", "2", scratch.file("one.rip")}).standardError,
            "voxmere-preview: " + scratch.file("one.rip") + " has 1 page; give --page 1\n");

  InputFile input(bulletin);
  Outcome piped = run({"--page", "7", "-", scratch.file("x.png")}, input.fd());
  EXPECT_EQ(piped.standardError,
            "voxmere-preview: standard input has 3 pages; give --page a number from 1 to 3\n");
}

TEST_F(PreviewFiles, FilesThatCannotBeReadOrWritten) {
  std::ofstream(scratch.file("plain")) << "x";
  const struct {
    std::vector<std::string> arguments;
    std::string error;
  } kCases[] = {
      {{scratch.file("missing.rip")}, scratch.file("missing.rip") + ": No such file or directory"},
      {{scratch.path()}, scratch.path() + ": Is a directory"},
      {{"--page", "1", bulletin, scratch.file("no/such/dir.png")},
       scratch.file("no/such/dir.png") + ": No such file or directory"},
      {{bulletin, scratch.file("plain/out.png")},
       scratch.file("plain/out-1.png") + ": Not a directory"},
  };
  for (const auto& c : kCases) {
    Outcome outcome = run(c.arguments);
    EXPECT_EQ(outcome.exitCode, kExitFileFailed) << c.error;
    EXPECT_EQ(outcome.standardError, "voxmere-preview: " + c.error + "\n");
  }
  EXPECT_EQ(readFile(bulletin), readFile(testDataPath("example_board.rip")));
}

TEST_F(PreviewFiles, AMissingFontNamesItsPackage) {
  FontFiles fonts = debianFontFiles();
  fonts.stroked[2].path = scratch.file("futuram.jhf");
  Outcome outcome = run({bulletin}, -1, fonts);
  EXPECT_EQ(outcome.exitCode, kExitFileFailed);
  EXPECT_EQ(outcome.standardError,
            "voxmere-preview: " + scratch.file("futuram.jhf") +
                ": No such file or directory; it comes with the Debian package "
                "hershey-fonts-data: apt install --reinstall "
                "hershey-fonts-data\n");
  EXPECT_TRUE(pngs().empty());
}

// The package carries the two console fonts beside the program's bin
// folder; where a carried one is there as a regular file, it is read, named
// as the package's; the rest are console-setup-linux's.
TEST(InstalledFontFiles, TheCarriedConsoleFontsComeFirst) {
  const std::string carried = "/opt/vx/share/voxmere-preview/fonts";
  const struct {
    std::vector<std::string> present;
    std::string bitmap, bitmapPackage, cells, cellsPackage;
  } kCases[] = {
      {{},
       "/usr/share/consolefonts/Uni2-VGA8.psf.gz",
       "console-setup-linux",
       "/usr/share/consolefonts/Uni2-VGA16.psf.gz",
       "console-setup-linux"},
      {{"Uni2-VGA16.psf.gz"},
       "/usr/share/consolefonts/Uni2-VGA8.psf.gz",
       "console-setup-linux",
       carried + "/Uni2-VGA16.psf.gz",
       "voxmere-preview"},
      {{"Uni2-VGA8.psf.gz", "Uni2-VGA16.psf.gz"},
       carried + "/Uni2-VGA8.psf.gz",
       "voxmere-preview",
       carried + "/Uni2-VGA16.psf.gz",
       "voxmere-preview"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::PrintToString(c.present));
    MemoryFileSystem disk;
    disk.addLink("/proc/self/exe", "/opt/vx/bin/voxmere-preview");
    disk.addDirectory(carried);
    disk.addLink(carried + "/Uni2-VGA8.psf.gz", "/usr/share/consolefonts/Uni2-VGA8.psf.gz");
    for (const std::string& name : c.present) disk.addFile(carried + "/" + name, "font");
    ASSERT_EQ(carriedFontFolder(disk), carried);
    const FontFiles files = installedFontFiles(disk, carried);
    EXPECT_EQ(files.bitmap.path, c.bitmap);
    EXPECT_EQ(files.bitmap.package, c.bitmapPackage);
    EXPECT_EQ(files.cells.path, c.cells);
    EXPECT_EQ(files.cells.package, c.cellsPackage);
    for (int i = 0; i < kStrokedFonts; ++i) {
      EXPECT_EQ(files.stroked[i].path, debianFontFiles().stroked[i].path);
    }
  }
  MemoryFileSystem unknown;
  EXPECT_EQ(carriedFontFolder(unknown), "/usr/share/voxmere-preview/fonts");
}

// A carried folder that is there but cannot be listed is no reason to send
// the sysop to console-setup-linux: its fonts are read from it, and the
// failure then names it and the package that carries it.
TEST(InstalledFontFiles, ACarriedFolderThatCannotBeListedIsStillTheirs) {
  const std::string carried = "/opt/vx/share/voxmere-preview/fonts";
  MemoryFileSystem disk;
  disk.addDirectory(carried);
  disk.failCall(FileCall::kListFolder, FileFailure::kAccessRefused);
  const FontFiles files = installedFontFiles(disk, carried);
  EXPECT_EQ(files.bitmap.path, carried + "/Uni2-VGA8.psf.gz");
  EXPECT_EQ(files.bitmap.package, "voxmere-preview");
  EXPECT_EQ(files.cells.path, carried + "/Uni2-VGA16.psf.gz");
  EXPECT_EQ(files.cells.package, "voxmere-preview");
  // None at all: console-setup-linux's.
  MemoryFileSystem none;
  EXPECT_EQ(installedFontFiles(none, carried).bitmap.package, "console-setup-linux");
}

TEST_F(PreviewFiles, BadInputIsDrawnAndCounted) {
  std::string garbage = scratch.file("garbage.rip");
  std::ofstream(garbage, std::ios::binary)
      << "!|1U0A\r\n!|L01\\\r\n02\r\n!|Q000102\r\n"
      << std::string(40000, '\xFE') << std::string("\r\n\x00\x10\x02", 5);
  Outcome outcome = run({garbage});
  EXPECT_EQ(outcome.exitCode, kExitDone);
  EXPECT_EQ(outcome.standardError,
            "voxmere-preview: " + garbage +
                ": skipped 1 |1U (truncated), 1 |L (truncated), 1 |Q (truncated); "
                "fallback glyph for 1 character\n");
  EXPECT_EQ(pngs(), (std::vector<std::string>{"garbage-1.png"}));
}

// The installed way: the program itself, its exit status and its files.
int shell(const std::string& command) {
  int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(PreviewFiles, IconsFromTheFoldersGivenThenBesideTheScene) {
  // A 1x1 icon of colour 12 (light red: intensity and red) and one of 9.
  const std::string red("\0\0\0\0\x80\x80\0\0", 8), blue("\0\0\0\0\x80\0\0\x80", 8);
  fs::create_directory(scratch.file("mine"));
  fs::create_directory(scratch.file("Icons"));
  std::ofstream(scratch.file("mine/DOT.ICN"), std::ios::binary) << red;
  std::ofstream(scratch.file("Icons/dot.icn"), std::ios::binary) << blue;
  std::ofstream(scratch.file("Icons/LONE.ICN"), std::ios::binary) << blue;
  std::string scene = scratch.file("ICONS.RIP");
  std::ofstream(scene, std::ios::binary) << "!|1I000000010DOT|1I010000010LONE.ICN\r\n";

  auto pixels = [&](const std::vector<std::string>& arguments) {
    Outcome outcome = run(arguments);
    EXPECT_EQ(outcome.exitCode, kExitDone) << outcome.standardError;
    std::string error;
    RgbImage image = readPngColours(scratch.file("ICONS-1.png"), error);
    EXPECT_EQ(error, "");
    return std::make_pair(image.pixels.at(0), image.pixels.at(1));
  };
  Rgb lightRed = egaColour(defaultPalette()[12]), lightBlue = egaColour(defaultPalette()[9]);
  EXPECT_EQ(pixels({scene}), std::make_pair(lightBlue, lightBlue));
  EXPECT_EQ(pixels({"--icons", scratch.file("mine"), scene}), std::make_pair(lightRed, lightBlue));

  Outcome missing = run({"--icons", scratch.file("none"), scene});
  EXPECT_EQ(missing.exitCode, kExitFileFailed);
  EXPECT_EQ(missing.standardError,
            "voxmere-preview: " + scratch.file("none") +
                ": No such file or directory; give --icons a folder that is there\n");
}

TEST_F(PreviewFiles, TerminalFontsFromTheFoldersGiven) {
  // Font 1 (TRIP.CHR, in lower case) has one glyph, A: a bar from the
  // baseline 10 units up, drawn at size 4 in light red.
  BgiTestFont trip;
  trip.first = 'A';
  trip.glyphs.push_back({4, {{BgiTestFont::Op::kMove, 1, 0}, {BgiTestFont::Op::kDraw, 1, 10}}});
  fs::create_directory(scratch.file("fonts"));
  fs::create_directory(scratch.file("more"));
  std::ofstream(scratch.file("fonts/trip.chr"), std::ios::binary) << trip.bytes();
  std::ofstream(scratch.file("fonts/GOTH.CHR"), std::ios::binary) << "PK\x03\x04 a zip archive";
  std::ofstream(scratch.file("more/TRIP.CHR"), std::ios::binary) << "never read";
  std::string scene = scratch.file("FONTS.RIP");
  std::ofstream(scene, std::ios::binary) << "!|c0C|Y01000400|@0000A|Y04000100|@0064A|@0096B\r\n";

  Outcome outcome = run({"--fonts", scratch.file("fonts"), "--fonts", scratch.file("more"), scene});
  EXPECT_EQ(outcome.exitCode, kExitDone);
  EXPECT_EQ(outcome.standardError,
            "voxmere-preview: " + scratch.file("fonts/GOTH.CHR") +
                ": no BGI stroked font signature (PK 8 8); its substitute is drawn\n"
                "voxmere-preview: " +
                scene + ": GOTH.CHR missing: its substitute drew 2 texts\n");
  std::string error;
  RgbImage image = readPngColours(scratch.file("FONTS-1.png"), error);
  ASSERT_EQ(error, "");
  Points bar;
  for (int y = 0; y < 100; ++y) {
    for (int x = 0; x < 640; ++x) {
      if (image.pixels[y * 640 + x] == egaColour(defaultPalette()[12])) bar.insert({x, y});
    }
  }
  EXPECT_EQ(bar, rectangle({1, 16, 1, 26}));  // the baseline the font's height, 26 rows, down

  // Without the folder, the substitutes, uncounted; a folder that is not
  // there is refused.
  EXPECT_EQ(run({scene}).standardError, "");
  Outcome missing = run({"--fonts", scratch.file("none"), scene});
  EXPECT_EQ(missing.exitCode, kExitFileFailed);
  EXPECT_EQ(missing.standardError,
            "voxmere-preview: " + scratch.file("none") +
                ": No such file or directory; give --fonts a folder that is there\n");
}

// In a board folder others may write to: an icon or a font is read only
// from a regular file, never through a link planted there (to a FIFO that
// would leave the run waiting, to a file outside, or to nothing), nor from
// a FIFO; each is named with its reason. The folders themselves may be
// links, ICONS beside the scene as --icons and --fonts.
TEST_F(PreviewFiles, IconsAndFontsOnlyFromRegularFiles) {
  const std::string blue("\0\0\0\0\x80\0\0\x80", 8);  // a 1x1 icon of colour 9
  BgiTestFont trip;
  trip.first = 'A';
  trip.glyphs.push_back({4, {{BgiTestFont::Op::kMove, 1, 0}, {BgiTestFont::Op::kDraw, 1, 10}}});
  for (const char* folder : {"board", "shared", "outside", "fonts"}) {
    fs::create_directory(scratch.file(folder));
  }
  std::ofstream(scratch.file("shared/DOT.ICN"), std::ios::binary) << blue;
  std::ofstream(scratch.file("outside/SECRET"), std::ios::binary) << blue;
  std::ofstream(scratch.file("outside/TRIP.CHR"), std::ios::binary) << trip.bytes();
  ASSERT_EQ(::mkfifo(scratch.file("outside/pipe").c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo(scratch.file("board/QUEUE.ICN").c_str(), 0600), 0);
  const std::pair<const char*, std::string> kLinks[] = {
      {"board/ICONS", scratch.file("shared")},
      {"board/PIPE.ICN", scratch.file("outside/pipe")},
      {"board/SECRET.ICN", scratch.file("outside/SECRET")},
      {"board/GONE.ICN", scratch.file("nothing")},
      {"fontlink", scratch.file("fonts")},
      {"fonts/TRIP.CHR", scratch.file("outside/TRIP.CHR")},
      {"fonts/LITT.CHR", scratch.file("outside/pipe")},
      {"fonts/SANS.CHR", scratch.file("nothing")},
  };
  for (const auto& [link, target] : kLinks) fs::create_symlink(target, scratch.file(link));
  std::string scene = scratch.file("board/MENU.RIP");
  std::ofstream(scene, std::ios::binary)
      << "!|1I000000010DOT|1I010000010PIPE|1I020000010SECRET|1I030000010GONE|1I040000010QUEUE\r\n"
         "!|Y01000400|@0010A|Y02000400|@0030A|Y03000400|@0050A\r\n";

  Outcome outcome = run({"--fonts", scratch.file("fontlink"), scene});
  EXPECT_EQ(outcome.exitCode, kExitDone);
  auto line = [](const std::string& text) { return "voxmere-preview: " + text + "\n"; };
  const std::string fonts = scratch.file("fontlink/"), board = scratch.file("board/");
  EXPECT_EQ(
      outcome.standardError,
      line(fonts + "TRIP.CHR: is a symbolic link, not read; its substitute is drawn") +
          line(fonts + "LITT.CHR: is a symbolic link, not read; its substitute is drawn") +
          line(fonts + "SANS.CHR: is a symbolic link, not read; its substitute is drawn") +
          line(scene + ": skipped 1 |1I (" + board +
               "PIPE.ICN: is a symbolic link, not read), 1 |1I (" + board +
               "SECRET.ICN: is a symbolic link, not read), 1 |1I (" + board +
               "GONE.ICN: is a symbolic link, not read), 1 |1I (" + board +
               "QUEUE.ICN: is a FIFO or a device, not read); TRIP.CHR missing: its substitute "
               "drew 1 text; LITT.CHR missing: its substitute drew 1 text; SANS.CHR missing: "
               "its substitute drew 1 text"));
  std::string error;
  RgbImage image = readPngColours(scratch.file("board/MENU-1.png"), error);
  ASSERT_EQ(error, "");
  const Rgb black = egaColour(defaultPalette()[0]), lightBlue = egaColour(defaultPalette()[9]);
  EXPECT_EQ(image.pixels.at(0), lightBlue) << "through the ICONS link";
  for (int x = 1; x <= 4; ++x) EXPECT_EQ(image.pixels.at(x), black) << x;
}

TEST_F(PreviewFiles, TheProgram) {
  std::string program = VOXMERE_PREVIEW_BIN;
  EXPECT_EQ(shell(program + " " + bulletin + " </dev/null"), 0);
  EXPECT_EQ(pngs(), (std::vector<std::string>{"WHO-1.png", "WHO-2.png", "WHO-3.png"}));
  std::string errors = scratch.file("errors");
  EXPECT_EQ(shell(program + " --page 9 " + bulletin + " 2>" + errors), 1);
  EXPECT_EQ(readFile(errors),
            "voxmere-preview: " + bulletin + " has 3 pages; give --page a number from 1 to 3\n");
}

// What the program itself prints and exits with, standard output and error
// going to files (or to a full device).
TEST_F(PreviewFiles, TheProgramsTextsAndExitCodes) {
  std::string program = VOXMERE_PREVIEW_BIN;
  std::string out = scratch.file("out"), err = scratch.file("err");
  const struct {
    std::string arguments;
    std::string output;  // where standard output goes
    int exitCode;
    std::string outputStart;
    std::string errors;
  } kCases[] = {
      {"--help", out, 0, "Usage: voxmere-preview", ""},
      {"-h", out, 0, "Usage: voxmere-preview", ""},
      {"--version", out, 0, "voxmere-preview 1.", ""},
      {"-V", out, 0, "voxmere-preview 1.", ""},
      {"--help", "/dev/full", 1, "", "voxmere-preview: standard output: No space left on device\n"},
      {"--version", "/dev/full", 1, "",
       "voxmere-preview: standard output: No space left on device\n"},
      {"-V x", out, 2, "",
       "voxmere-preview: -V takes no arguments; try 'voxmere-preview --help'\n"},
      {"-help", out, 2, "", "voxmere-preview: unknown option '-help'; did you mean '--help'?\n"},
      {"/?", out, 2, "", "voxmere-preview: unknown option '/?'; did you mean '--help'?\n"},
      {"--nonsense", out, 2, "",
       "voxmere-preview: unknown option '--nonsense'; try 'voxmere-preview --help'\n"},
      {"a b c", out, 2, "", "voxmere-preview: too many names: 'c'; try 'voxmere-preview --help'\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.arguments + " >" + c.output);
    EXPECT_EQ(shell(program + " " + c.arguments + " >" + c.output + " 2>" + err), c.exitCode);
    if (c.output == out) {
      std::string shown = readFile(out);
      EXPECT_TRUE(c.outputStart.empty() ? shown.empty() : shown.starts_with(c.outputStart))
          << shown;
    }
    EXPECT_EQ(readFile(err), c.errors);
  }
}

}  // namespace
}  // namespace voxmere::preview
