#include "preview/command_line.h"

#include <sys/stat.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <optional>

#include "preview/drawing.h"
#include "preview/png_writer.h"

namespace voxmere::preview {
namespace {

constexpr const char* kProgram = "voxmere-preview";

constexpr const char* kUsage =
    "Usage: voxmere-preview [--page N] FILE [OUTPUT]\n"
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
    "  --page N   write only page N\n"
    "  --help     show this text\n"
    "  --version  show the version\n"
    "\n"
    "Font-0 cells (the 8x8 font, from the console font Uni2-VGA8) and all bars,\n"
    "lines, rectangles and buttons are exact, to the pixel. Stroked fonts are\n"
    "approximations from the Hershey fonts: triplex, small, sans serif and gothic\n"
    "are drawn with rowmant, futural, futuram and gothiceng, whose shapes and widths\n"
    "differ from a RIPscrip terminal's. Commands it does not draw are counted in\n"
    "one line on standard error.\n"
    "\n"
    "Exit status: 0 done; 1 a file could not be read or written, a font file is\n"
    "missing, or the page asked for does not exist; 2 a usage error.\n";

struct Options {
  std::optional<int> page;
  std::string input;
  std::optional<std::string> output;
  bool help = false;
  bool version = false;
};

std::string usageError(const std::string& what) {
  return std::string(kProgram) + ": " + what + " (see voxmere-preview --help)\n";
}

std::optional<int> pageNumber(std::string_view text) {
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < 1) return std::nullopt;
  return value;
}

// Nothing when the arguments are in order, else the usage error.
std::optional<std::string> parse(const std::vector<std::string>& arguments, Options& options) {
  std::vector<std::string> names;
  bool optionsEnd = false;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (optionsEnd || argument == "-" || !argument.starts_with("-")) {
      names.push_back(argument);
    } else if (argument == "--") {
      optionsEnd = true;
    } else if (argument == "--help" || argument == "-h") {
      options.help = true;
    } else if (argument == "--version") {
      options.version = true;
    } else if (argument == "--page" || argument.starts_with("--page=")) {
      std::string value;
      if (argument == "--page") {
        if (i + 1 == arguments.size()) return usageError("--page needs a page number");
        value = arguments[++i];
      } else {
        value = argument.substr(7);
      }
      options.page = pageNumber(value);
      if (!options.page) return usageError("'" + value + "' is not a page number");
    } else {
      return usageError("unknown option '" + argument + "'");
    }
  }
  if (options.help || options.version) return std::nullopt;
  if (names.empty()) return usageError("no RIPscrip file named");
  if (names.size() > 2) return usageError("too many names: '" + names[2] + "'");
  options.input = names[0];
  if (names.size() == 2) options.output = names[1];
  if (options.input == "-" && !options.output) {
    return usageError("standard input needs an output name");
  }
  return std::nullopt;
}

// Writes the pages asked for as they end.
class PageFiles : public PageSink {
 public:
  // `input`: the input file's status, so that no page overwrites it.
  PageFiles(const Options& options, const struct stat& input)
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

std::string line(const std::string& text) { return std::string(kProgram) + ": " + text + "\n"; }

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
  Options options;
  if (std::optional<std::string> error = parse(arguments, options)) {
    outcome.exitCode = kExitUsage;
    outcome.standardError = *error;
    return outcome;
  }
  if (options.help) {
    outcome.standardOutput = kUsage;
    return outcome;
  }
  if (options.version) {
    outcome.standardOutput = std::string(kProgram) + " " + VOXMERE_PREVIEW_VERSION + "\n";
    return outcome;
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
