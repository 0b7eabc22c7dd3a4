#include "preview/program/command_line.h"

#include <charconv>
#include <optional>

#include "preview/program/options.h"
#include "runtime/file_system.h"

namespace voxmere::preview {
namespace {

constexpr std::string_view kProgram = "voxmere-preview";

constexpr std::string_view kUsage =
    "Usage: voxmere-preview [--page N | --all-pages] [--as rip|bbs] FILE [OUTPUT]\n"
    "       voxmere-preview -h | --help | -V | --version\n"
    "\n"
    "Draws FILE as the board's callers see it, one PNG image per page: a RIPscrip\n"
    "file (WHO.RIP or any other) the way a RIPscrip 1.54 terminal shows it on its\n"
    "640x350 EGA screen, a text display file (WHO.BBS or any other) the way an\n"
    "80x25 ANSI terminal shows it, on a 640x400 screen of 8x16 cells with the\n"
    "board's @XY@ colour codes. A file is RIPscrip when a line in its first 64 KiB\n"
    "starts with !| or holds Ctrl-A or Ctrl-B before |, a text display file\n"
    "otherwise; --as says which. A page is the screen when the board pauses at an\n"
    "@PAUSE@; the last page is the screen at the end of the file. The pages are\n"
    "written beside FILE, named as FILE without its last extension, then -1.png,\n"
    "-2.png ...: WHO.RIP gives WHO-1.png, WHO-2.png ..., and a text display file\n"
    "-bbs-1.png ..., so WHO.BBS gives WHO-bbs-1.png. With OUTPUT they are named\n"
    "after OUTPUT instead (out.png gives out-1.png ...); with --page only page N\n"
    "is written, to OUTPUT when given. FILE - reads standard input and needs\n"
    "OUTPUT. On a terminal one line names the pages written.\n"
    "\n"
    "Each page is written to a temporary file beside it (NAME-N.png.PID.tmp),\n"
    "flushed and renamed over its name, so a page is whole or not written; one\n"
    "that cannot be written ends the run, and the pages before it stay. A link,\n"
    "folder, FIFO, device or read-only file of a page's name is never replaced,\n"
    "also one that comes while the preview runs.\n"
    "At most 100 pages are written unless --all-pages is given. Files of the\n"
    "same name with a higher page number than the last one written are named\n"
    "on standard error and left as they are.\n"
    "\n";

constexpr std::string_view kAfterTheOptions =
    "Any other argument that starts with a dash, and /?, /h or /help, is refused\n"
    "as an unknown option; a file of such a name follows --.\n"
    "\n"
    "Drawn to the pixel as a DOS RIPscrip terminal (RIPterm 1.54) draws them, by\n"
    "BGI's rules: font-0 cells (the 8x8 console font Uni2-VGA8, or BGI's own with\n"
    "--fonts and the Free Pascal sources installed), pixels, lines, rectangles,\n"
    "bars, polygons, polylines and Bezier curves (line style, user pattern,\n"
    "thickness), fill patterns, flood fills, the clipboard and icons in the five\n"
    "paste modes, copied bands (1G), and buttons in every style (bevel, chisel,\n"
    "recess, sunken edge, drop shadow, hot key, selected radio and check boxes),\n"
    "circles, ovals, arcs and pie slices (BGI's steps and the screen's aspect of\n"
    "0.775; thick ones to a few pixels). The stroked fonts 1-10 are the\n"
    "terminal's own with --fonts, in BGI's sizes and places (the baseline the\n"
    "font's height below the text's top, a text's width its characters' widths\n"
    "summed, then scaled); without them the Hershey fonts rowmant, futural,\n"
    "futuram, gothiceng, scripts, rowmans, timesi, timesr, futuram and timesrb\n"
    "stand in, as high as the terminal's, in shapes and widths of their own. A\n"
    "terminal font missing from the --fonts folders, or refused, is counted and\n"
    "its substitute drawn. Text blocks (1T 1t 1E) are drawn line by line; text\n"
    "outside commands goes to the text window with its ANSI colours and cursor\n"
    "moves, and ESC[1! and ESC[2! turn command lines into text and back. Text\n"
    "variables in labels and text are filled in; those of the caller's clock and\n"
    "mouse with fixed values (Monday 19 July 1993, 14:38:50; no mouse), those 1D\n"
    "defines with their offered answer. Font 0's cells are exact, its glyphs the\n"
    "console font's. Icons (.ICN) are found by bare DOS names only, in the\n"
    "--icons folders, then in FILE's folder and an ICONS folder beside it, in any\n"
    "letter case. A text display file's cells are drawn with the console font\n"
    "Uni2-VGA16 (and Uni2-VGA8's glyphs, rows doubled, for the characters it\n"
    "lacks) in the 16 text-mode colours. Commands and board codes it does not\n"
    "draw, icons not found and file names refused are counted in one line on\n"
    "standard error.\n"
    "\n"
    "Exit status:\n"
    "  0      the pages were written\n"
    "  1      a file could not be read or written, a font file is missing, a\n"
    "         page's drawing passed its budget, the page asked for does not\n"
    "         exist, memory ran out, or --help or --version could not write\n"
    "         its text\n"
    "  2      a usage error\n"
    "  128+N  stopped by signal N\n";

using Row = OptionRow<PreviewOption>;

std::string tryHelp(std::string_view what) {
  return programLine(std::string(what) + "; try '" + std::string(kProgram) + " --help'");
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
// a known one mistyped.
std::string unknownOption(std::string_view argument) {
  std::string refusal = "unknown option '" + shownArgument(argument) + "'";
  if (isSlashHelp(argument)) return programLine(refusal + "; did you mean '--help'?");
  if (const Row* meant = optionMeant(previewOptions(), argument)) {
    const bool asShort = spellsOption(argument, meant->shortName, "", true);
    return programLine(refusal + "; did you mean '" +
                       std::string(asShort ? meant->shortName : meant->name) + "'?");
  }
  return tryHelp(refusal);
}

// `text` as a whole number from 1 up that `Number` holds, digits alone.
template <typename Number>
std::optional<Number> positiveNumber(std::string_view text) {
  Number value = 0;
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

std::string programLine(std::string_view text) {
  return std::string(kProgram) + ": " + std::string(text) + "\n";
}

std::string helpText() {
  return std::string(kUsage) + optionHelpList(previewOptions()) + std::string(kAfterTheOptions);
}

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
    std::string_view name = argument;
    std::optional<std::string> value;
    if (size_t equals = name.find('='); argument.starts_with("--") && equals != name.npos) {
      value = argument.substr(equals + 1);
      name = name.substr(0, equals);
    }
    const Row* option = optionSpelled(previewOptions(), name);
    if (option == nullptr || (value && option->value.empty())) {
      return refused(unknownOption(argument));
    }
    if (option->alone && arguments.size() > 1) {
      bool afterOption = at > 0 && isOption(arguments[0]);
      return refused(tryHelp(
          argument + (afterOption ? " cannot follow another option" : " takes no arguments")));
    }
    // A value not given after '=' is the next argument.
    if (!option->value.empty() && !value) {
      if (at + 1 == arguments.size()) {
        return refused(tryHelp(std::string(name) + " needs " + std::string(option->valueText)));
      }
      value = arguments[++at];
    }
    switch (option->key) {
      case PreviewOption::kEndOfOptions:
        optionsEnded = true;
        break;
      case PreviewOption::kHelp:
        request.action = PreviewRequest::Action::kHelp;
        return request;
      case PreviewOption::kVersion:
        request.action = PreviewRequest::Action::kVersion;
        return request;
      case PreviewOption::kPage:
        request.page = positiveNumber<int>(*value);
        if (!request.page) {
          return refused(tryHelp("'" + shownArgument(*value) + "' is not a page number"));
        }
        break;
      case PreviewOption::kAllPages:
        request.allPages = true;
        break;
      case PreviewOption::kAs:
        if (equalsIgnoringAsciiCase(*value, "rip")) {
          request.kind = InputKind::kRipscrip;
        } else if (equalsIgnoringAsciiCase(*value, "bbs")) {
          request.kind = InputKind::kDisplayFile;
        } else {
          return refused(tryHelp("'" + shownArgument(*value) + "' is not rip or bbs"));
        }
        break;
      case PreviewOption::kIcons:
        request.iconFolders.push_back(*value);
        break;
      case PreviewOption::kFonts:
        request.fontFolders.push_back(*value);
        break;
      case PreviewOption::kWorkBudget:
        if (equalsIgnoringAsciiCase(*value, "none")) {
          request.workBudget = 0;
        } else if (std::optional<uint64_t> pixels = positiveNumber<uint64_t>(*value)) {
          request.workBudget = *pixels;
        } else {
          return refused(
              tryHelp("'" + shownArgument(*value) + "' is not a number of pixels or none"));
        }
        break;
    }
  }
  if (request.page && request.allPages) {
    return refused(tryHelp("--page and --all-pages do not go together"));
  }
  if (names.empty()) return refused(tryHelp("no file named"));
  if (names.size() > 2) {
    return refused(tryHelp("too many names: '" + shownArgument(names[2]) + "'"));
  }
  request.input = names[0];
  if (names.size() == 2) request.output = names[1];
  if (request.input == "-" && !request.output) {
    return refused(tryHelp("standard input needs an output name"));
  }
  return request;
}

}  // namespace voxmere::preview
