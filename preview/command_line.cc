#include "preview/command_line.h"

#include <sys/stat.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <optional>

#include "preview/drawing.h"
#include "preview/png_writer.h"
#include "runtime/file_system.h"
#include "runtime/write_fully.h"

namespace voxmere::preview {
namespace {

constexpr std::string_view kProgram = "voxmere-preview";

constexpr std::string_view kHelp =
    "Usage: voxmere-preview [--page N] FILE [OUTPUT]\n"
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
    "  --page N       write only page N\n"
    "  -h, --help     show this text (only as the sole argument)\n"
    "  -V, --version  show the version (only as the sole argument)\n"
    "  --             ends the options: the rest are FILE and OUTPUT\n"
    "Any other argument that starts with a dash, and /?, /h or /help, is refused\n"
    "as an unknown option; a file of such a name follows --.\n"
    "\n"
    "Font-0 cells (the 8x8 font, from the console font Uni2-VGA8) and all bars,\n"
    "lines, rectangles and buttons are exact, to the pixel. Stroked fonts are\n"
    "approximations from the Hershey fonts: triplex, small, sans serif and gothic\n"
    "are drawn with rowmant, futural, futuram and gothiceng, whose shapes and widths\n"
    "differ from a RIPscrip terminal's. Commands it does not draw are counted in\n"
    "one line on standard error.\n"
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
    {"page", true},
    {"help", false},
    {"version", false},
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
    } else {
      return refused(unknownOption(argument));
    }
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

// Writes the pages asked for as they end.
class PageFiles : public PageSink {
 public:
  // `input`: the input file's status, so that no page overwrites it.
  PageFiles(const PreviewRequest& options, const struct stat& input)
      : page_(options.page),
        named_(options.output.value_or(options.input)),
        exactName_(options.page && options.output),
        input_(input) {}

  bool pageEnds(const Canvas& screen, int number) override {
    if (page_ && number != *page_) return true;
    std::string path = exactName_ ? named_ : pageFileName(named_, number);
    if (!write(screen, path)) return false;
    return !page_;  // the one page asked for is done
  }

  bool written() const { return written_; }
  const std::string& error() const { return error_; }

 private:
  bool write(const Canvas& screen, const std::string& path) {
    struct stat existing;
    if (S_ISREG(input_.st_mode) && stat(path.c_str(), &existing) == 0 &&
        existing.st_dev == input_.st_dev && existing.st_ino == input_.st_ino) {
      error_ = path + ": is the file being drawn";
      return false;
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
      error_ = path + ": " + std::strerror(errno);
      return false;
    }
    std::string reason;
    bool ok = writePng(screen, file, reason);
    if (std::fclose(file) != 0 && ok) {
      ok = false;
      reason = std::strerror(errno);
    }
    if (!ok) {
      // A half-written image is no use; a device or pipe stays as it is.
      struct stat status;
      if (stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode)) std::remove(path.c_str());
      error_ = path + ": " + reason;
      return false;
    }
    written_ = true;
    return true;
  }

  std::optional<int> page_;
  std::string named_;
  bool exactName_;
  struct stat input_;
  bool written_ = false;
  std::string error_;
};

}  // namespace

std::string withoutExtension(std::string_view path) {
  size_t slash = path.rfind('/');
  size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
  size_t dot = path.rfind('.');
  if (dot == std::string_view::npos || dot <= nameStart) return std::string(path);
  return std::string(path.substr(0, dot));
}

std::string pageFileName(std::string_view named, int page) {
  return withoutExtension(named) + "-" + std::to_string(page) + ".png";
}

Outcome runPreview(const std::vector<std::string>& arguments, std::FILE* standardInput,
                   const FontFiles& fontFiles) {
  Outcome outcome;
  PreviewRequest options = parseArguments(arguments);
  switch (options.action) {
    case PreviewRequest::Action::kRefused:
      outcome.exitCode = kExitUsage;
      outcome.standardError = options.refusal;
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

  std::string fontError;
  std::optional<Fonts> fonts = loadFonts(fontFiles, fontError);
  if (!fonts) return fail(fontError);

  bool fromStandardInput = options.input == "-";
  std::string shownInput = fromStandardInput ? "standard input" : options.input;
  std::FILE* input = fromStandardInput ? standardInput : std::fopen(options.input.c_str(), "rb");
  if (input == nullptr) return fail(shownInput + ": " + std::strerror(errno));
  struct stat status {};
  if (fstat(fileno(input), &status) == 0 && S_ISDIR(status.st_mode)) {
    if (!fromStandardInput) std::fclose(input);
    return fail(shownInput + ": " + std::strerror(EISDIR));
  }

  PageFiles pages(options, status);
  Interpreter interpreter(*fonts, pages);
  int readError = 0;
  bool read = drawStream(input, interpreter, readError);
  if (!fromStandardInput) std::fclose(input);
  if (!read) return fail(shownInput + ": " + std::strerror(readError));
  if (!pages.error().empty()) return fail(pages.error());
  if (options.page && !pages.written()) {
    int count = interpreter.pages();
    return fail(shownInput + " has " + std::to_string(count) + (count == 1 ? " page" : " pages"));
  }
  std::string skipped = interpreter.skipped();
  if (!skipped.empty()) outcome.standardError = line(shownInput + ": " + skipped);
  return outcome;
}

}  // namespace voxmere::preview
