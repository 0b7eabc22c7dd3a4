#include "preview/command_line.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <optional>

#include "preview/drawing.h"
#include "preview/icon_library.h"
#include "preview/page_files.h"
#include "runtime/file_system.h"
#include "runtime/write_fully.h"

namespace voxmere::preview {
namespace {

constexpr std::string_view kProgram = "voxmere-preview";

constexpr std::string_view kHelp =
    "Usage: voxmere-preview [--page N | --all-pages] FILE [OUTPUT]\n"
    "       voxmere-preview -h | --help | -V | --version\n"
    "\n"
    "Draws the RIPscrip file FILE (WHO.RIP or any other) the way a RIPscrip 1.54\n"
    "terminal shows it on its 640x350 EGA screen, one PNG image per page. A page is\n"
    "the screen when the board pauses at an @PAUSE@ line; the last page is the\n"
    "screen at the end of the file. The pages are written beside FILE, named as\n"
    "FILE without its last extension, then -1.png, -2.png ...: WHO.RIP gives\n"
    "WHO-1.png, WHO-2.png ... With OUTPUT they are named after OUTPUT instead\n"
    "(out.png gives out-1.png ...); with --page only page N is written, to OUTPUT\n"
    "when given. FILE - reads standard input and needs OUTPUT.\n"
    "\n"
    "Each page is written to a temporary file beside it (NAME-N.png.PID.tmp),\n"
    "flushed and renamed over its name, so a page is whole or not written; one\n"
    "that cannot be written ends the run, and the pages before it stay. A link,\n"
    "folder, FIFO, device or read-only file of a page's name is never replaced.\n"
    "At most 100 pages are written unless --all-pages is given. Files of the\n"
    "same name with a higher page number than the last one written are named\n"
    "on standard error and left as they are.\n"
    "\n"
    "  --page N       write only page N\n"
    "  --all-pages    write every page, past the first 100\n"
    "  --icons DIR    look for the scene's icons (.ICN files) in DIR first; given\n"
    "                 again, in each DIR in turn\n"
    "  -h, --help     show this text (only as the sole argument)\n"
    "  -V, --version  show the version (only as the sole argument)\n"
    "  --             ends the options: the rest are FILE and OUTPUT\n"
    "Any other argument that starts with a dash, and /?, /h or /help, is refused\n"
    "as an unknown option; a file of such a name follows --.\n"
    "\n"
    "Drawn to the pixel as a DOS RIPscrip terminal (RIPterm 1.54) draws them, by\n"
    "BGI's rules: font-0 cells (the 8x8 console font Uni2-VGA8), pixels, lines,\n"
    "rectangles, bars, polygons, polylines and Bezier curves (line style, user\n"
    "pattern, thickness), fill patterns, flood fills, the clipboard and icons in\n"
    "the five paste modes, and buttons. Circles, ovals, arcs and pie slices have\n"
    "BGI's shapes and the screen's aspect (0.775) to within a pixel when thin, and\n"
    "come close when thick. Stroked fonts are approximations from the Hershey fonts:\n"
    "triplex, small, sans serif and gothic are drawn with rowmant, futural, futuram\n"
    "and gothiceng, whose shapes and widths differ from a RIPscrip terminal's.\n"
    "Icons (.ICN) are found by bare DOS names only, in the --icons folders, then in\n"
    "FILE's folder and an ICONS folder beside it, in any letter case. Commands it\n"
    "does not draw, icons not found and file names refused are counted in one line\n"
    "on standard error.\n"
    "\n"
    "Exit status:\n"
    "  0  the pages were written\n"
    "  1  a file could not be read or written, a font file is missing, the page\n"
    "     asked for does not exist, or --help or --version could not write its text\n"
    "  2  a usage error\n";

// The options that take a value, and those that stand alone.
struct OptionName {
  std::string_view name;  // without its two dashes
  bool takesValue;
};
constexpr OptionName kOptionNames[] = {
    {"page", true}, {"all-pages", false}, {"icons", true}, {"help", false}, {"version", false},
};

std::string line(std::string_view text) {
  return std::string(kProgram) + ": " + std::string(text) + "\n";
}

std::string tryHelp(std::string_view what) {
  return line(std::string(what) + "; try '" + std::string(kProgram) + " --help'");
}

// A DOS sysop's way of asking for help.
bool isSlashHelp(std::string_view argument) {
  return argument == "/?" || equalsIgnoringAsciiCase(argument, "/h") ||
         equalsIgnoringAsciiCase(argument, "/help");
}

bool isOption(std::string_view argument) {
  return (argument.size() >= 2 && argument[0] == '-') || isSlashHelp(argument);
}

// The refusal of an option that is not one, with a hint where it looks like
// a known one mistyped (one dash, other letter case).
std::string unknownOption(std::string_view argument) {
  std::string refusal = "unknown option '" + std::string(argument) + "'; ";
  if (isSlashHelp(argument)) return line(refusal + "did you mean '--help'?");
  std::string_view word = argument.substr(argument.starts_with("--") ? 2 : 1);
  for (const OptionName& option : kOptionNames) {
    if (equalsIgnoringAsciiCase(word.substr(0, word.find('=')), option.name)) {
      return line(refusal + "did you mean '--" + std::string(option.name) + "'?");
    }
  }
  return tryHelp(refusal.substr(0, refusal.size() - 2));
}

std::optional<int> pageNumber(std::string_view text) {
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < 1) return std::nullopt;
  return value;
}

PreviewRequest refused(std::string line) {
  PreviewRequest request;
  request.action = PreviewRequest::Action::kRefused;
  request.refusal = std::move(line);
  return request;
}

}  // namespace

std::string_view helpText() { return kHelp; }

std::string versionText() { return std::string(kProgram) + " " + VOXMERE_PREVIEW_VERSION + "\n"; }

PreviewRequest parseArguments(const std::vector<std::string>& arguments) {
  PreviewRequest request;
  std::vector<std::string> names;
  bool optionsEnded = false;
  for (size_t at = 0; at < arguments.size(); ++at) {
    const std::string& argument = arguments[at];
    if (optionsEnded || !isOption(argument)) {
      names.push_back(argument);
      continue;
    }
    if (argument == "--") {
      optionsEnded = true;
      continue;
    }
    if (argument == "-h" || argument == "--help" || argument == "-V" || argument == "--version") {
      if (arguments.size() > 1) {
        bool afterOption = at > 0 && isOption(arguments[0]);
        return refused(tryHelp(
            argument + (afterOption ? " cannot follow another option" : " takes no arguments")));
      }
      bool help = argument == "-h" || argument == "--help";
      request.action = help ? PreviewRequest::Action::kHelp : PreviewRequest::Action::kVersion;
      return request;
    }
    std::string_view name = argument;
    std::optional<std::string> value;
    if (size_t equals = name.find('='); argument.starts_with("--") && equals != name.npos) {
      value = argument.substr(equals + 1);
      name = name.substr(0, equals);
    }
    if (name == "--page") {
      if (!value) {
        if (at + 1 == arguments.size()) return refused(tryHelp("--page needs a page number"));
        value = arguments[++at];
      }
      request.page = pageNumber(*value);
      if (!request.page) return refused(tryHelp("'" + *value + "' is not a page number"));
    } else if (name == "--icons") {
      if (!value) {
        if (at + 1 == arguments.size()) return refused(tryHelp("--icons needs a folder"));
        value = arguments[++at];
      }
      request.iconFolders.push_back(*value);
    } else if (argument == "--all-pages") {
      request.allPages = true;
    } else {
      return refused(unknownOption(argument));
    }
  }
  if (request.page && request.allPages) {
    return refused(tryHelp("--page and --all-pages do not go together"));
  }
  if (names.empty()) return refused(tryHelp("no file named"));
  if (names.size() > 2) return refused(tryHelp("too many names: '" + names[2] + "'"));
  request.input = names[0];
  if (names.size() == 2) request.output = names[1];
  if (request.input == "-" && !request.output) {
    return refused(tryHelp("standard input needs an output name"));
  }
  return request;
}

int deliver(const Outcome& outcome, int outputFd, int errorFd) {
  int exitCode = outcome.exitCode;
  std::string errors = outcome.standardError;
  if (!writeFully(outputFd, outcome.standardOutput)) {
    errors += line(std::string("standard output: ") + std::strerror(errno));
    if (exitCode == kExitDone) exitCode = kExitFileFailed;
  }
  writeFully(errorFd, errors);
  return exitCode;
}

namespace {

// The interpreter's pages to their files.
class RipPages : public PageSink {
 public:
  explicit RipPages(PageFiles& files) : files_(files) {}
  bool pageEnds(const Canvas& screen, int number) override {
    return files_.pageEnds(pageImage(screen), number);
  }

 private:
  PageFiles& files_;
};

std::string counted(long long count, std::string_view one, std::string_view many) {
  return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

}  // namespace

Outcome runPreview(const std::vector<std::string>& arguments,
                   const PreviewSurroundings& surroundings) {
  Outcome outcome;
  PreviewRequest request = parseArguments(arguments);
  switch (request.action) {
    case PreviewRequest::Action::kRefused:
      outcome.exitCode = kExitUsage;
      outcome.standardError = request.refusal;
      return outcome;
    case PreviewRequest::Action::kHelp:
      outcome.standardOutput = helpText();
      return outcome;
    case PreviewRequest::Action::kVersion:
      outcome.standardOutput = versionText();
      return outcome;
    case PreviewRequest::Action::kDraw:
      break;
  }
  auto fail = [&outcome](const std::string& text) {
    outcome.exitCode = kExitFileFailed;
    outcome.standardError = line(text);
    return outcome;
  };
  FileSystem& files = surroundings.files;

  std::string fontError;
  std::optional<Fonts> fonts = loadFonts(surroundings.fontFiles, fontError);
  if (!fonts) return fail(fontError);

  for (const std::string& folder : request.iconFolders) {
    FileResult<std::vector<DirectoryEntry>> listed = files.listFolder(folder);
    if (!listed.ok()) return fail(folder + ": " + std::strerror(listed.error.systemError));
  }

  bool fromStandardInput = request.input == "-";
  std::string shownInput = fromStandardInput ? "standard input" : request.input;
  FileResult<FileHandle> input = fromStandardInput
                                     ? FileResult<FileHandle>{surroundings.standardInput, {}}
                                     : files.openForReading(request.input);
  if (!input.ok()) return fail(shownInput + ": " + std::strerror(input.error.systemError));

  PageFiles pages(files, surroundings.signals,
                  {.named = request.output.value_or(request.input),
                   .onlyPage = request.page,
                   .exactName = request.page && request.output,
                   .allPages = request.allPages},
                  input.value, surroundings.processId);
  RipPages sink(pages);
  // The icons: in the folders given, then beside the scene.
  std::vector<std::string> iconFolders = request.iconFolders;
  if (!fromStandardInput) {
    for (std::string& folder : IconLibrary::besideScene(files, request.input)) {
      iconFolders.push_back(std::move(folder));
    }
  }
  IconLibrary icons(files, iconFolders);
  Interpreter interpreter(*fonts, sink, &icons);
  RipDrawing drawing(interpreter);
  std::vector<char> buffer(64 * 1024);
  FileError readError;
  for (bool going = true; going;) {
    FileResult<size_t> got = files.read(input.value, buffer.data(), buffer.size());
    if (!got.ok()) {
      readError = got.error;
      break;
    }
    if (got.value == 0) {
      drawing.finish();
      break;
    }
    going = drawing.feed({buffer.data(), got.value});
  }
  if (!fromStandardInput) files.close(input.value);

  if (!pages.error().empty()) return fail(pages.error());
  if (!readError.ok()) return fail(shownInput + ": " + std::strerror(readError.systemError));
  int count = interpreter.pages();
  if (request.page && pages.written() == 0) {
    return fail(shownInput + " has " + counted(count, "page", "pages"));
  }
  if (std::string skipped = interpreter.skipped(); !skipped.empty()) {
    outcome.standardError += line(shownInput + ": " + skipped);
  }
  if (!request.page && !request.allPages && count > kMostPagesByDefault) {
    outcome.standardError +=
        line(shownInput + ": " + counted(count, "page", "pages") + "; wrote 1-" +
             std::to_string(kMostPagesByDefault) + " (--all-pages writes every one)");
  }
  if (std::string older = pages.olderPages(); !older.empty()) outcome.standardError += line(older);
  return outcome;
}

}  // namespace voxmere::preview
