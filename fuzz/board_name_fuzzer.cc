// The board name from the command line, the form it takes in the bulletin,
// and the display rule of the status lines, on arbitrary bytes.
#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/command_tail.h"
#include "app/options.h"
#include "bulletin/bbs_writer.h"
#include "bulletin/rip_text.h"
#include "fuzz/property.h"
#include "runtime/cp437.h"
#include "runtime/file_channels.h"
#include "runtime/memory_file_system.h"
#include "testing/bulletin_forms.h"
#include "ui/display_rule.h"

namespace voxmere::fuzz {
namespace {

// Arguments as the shell hands them over: they cannot hold NUL.
std::vector<std::string> splitAtNul(const std::string& bytes) {
  std::vector<std::string> parts(1);
  for (char c : bytes) {
    if (c == '\0') {
      parts.emplace_back();
    } else {
      parts.back() += c;
    }
  }
  return parts;
}

std::string cleanedByRule(const std::string& tail) {
  size_t at = 0;
  while (at < tail.size() && tail[at] == ' ') ++at;
  std::string name;
  for (; at < tail.size() && tail[at] != '\r' && tail[at] != '\0'; ++at) {
    char c = tail[at];
    name += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  }
  return name;
}

void checkBoardName(const std::string& bytes) {
  std::vector<std::string> arguments = splitAtNul(bytes);
  std::string joined;
  for (size_t i = 0; i < arguments.size(); ++i) joined += (i == 0 ? "" : " ") + arguments[i];
  Text tail = joinArguments(arguments);
  if (tail != joined) propertyFailed("the arguments are not joined with single spaces");

  for (const std::string& candidate : {tail, bytes}) {
    Text name = bbsName(candidate);
    if (name != cleanedByRule(candidate)) propertyFailed("cleaned name off the rule");
    if (bbsName(name) != name) propertyFailed("cleaning a clean name changes it");
  }
}

// The arguments as options and a board name: a refusal is one line; a run's
// name is the arguments' tail, and holds none of the options in any letter
// case (after its first word, up to a "--") unless the options ended with
// "--"; every hidden name has more than spaces.
void checkCommandLine(const std::string& bytes) {
  const std::vector<std::string> arguments = splitAtNul(bytes);
  const CommandLine command = parseCommandLine(arguments);
  if (command.action == CommandLine::Action::kRefused) {
    const std::string& line = command.refusal;
    if (!line.starts_with("voxmere: ") || !line.ends_with("\n") ||
        line.find('\n') != line.size() - 1) {
      propertyFailed("a refusal that is not one line");
    }
    return;
  }
  if (command.action != CommandLine::Action::kRun) return;
  const std::vector<std::string>& name = command.nameArguments;
  if (name.size() > arguments.size() ||
      !std::equal(name.begin(), name.end(), arguments.end() - static_cast<long>(name.size()))) {
    propertyFailed("the board name is not the arguments' tail");
  }
  const size_t nameStart = arguments.size() - name.size();
  if (nameStart > 0 && arguments[nameStart - 1] == "--") return;
  for (size_t i = 1; i < name.size() && name[i] != "--"; ++i) {
    const OptionRow<Option>* row = optionInAnyCase(voxmereOptions(), name[i]);
    if (row != nullptr && row->key != Option::kEndOfOptions)
      propertyFailed("an option in the name");
  }
  for (const std::string& hidden : command.hiddenNames) {
    if (hidden.find_first_not_of(' ') == std::string::npos) propertyFailed("a blank hidden name");
  }
}

// A name typed in UTF-8 and taken into the code page reads back as typed.
void checkUtf8Name(const std::string& bytes) {
  Utf8InCp437 converted = cp437FromUtf8(bytes);
  if (converted.missing != 0 && converted.text) propertyFailed("a missing character and a text");
  if (!converted.text) return;
  std::string back;
  bool nonAscii = false;
  for (char c : *converted.text) {
    auto byte = static_cast<unsigned char>(c);
    nonAscii = nonAscii || byte >= 0x80;
    back += byte < 0x80 ? std::string(1, c) : utf8Of(cp437Character(byte));
  }
  if (back != bytes) propertyFailed("the code page form does not read back as typed");
  if (!nonAscii) propertyFailed("plain ASCII was converted");
}

// Undoing the escapes gives the name back, with "|" read as "!", "@" as its
// look-alike 0xA6 and control bytes as spaces; nothing left can start a
// RIPscrip command or a board code.
void checkInertText(const std::string& text) {
  std::string inert = inertRipText(text);
  std::string undone;
  for (size_t i = 0; i < inert.size(); ++i) {
    auto byte = static_cast<unsigned char>(inert[i]);
    if (byte == '|' || byte < 0x20 || byte == 0x7F) propertyFailed("live byte in inert text");
    if (byte == '@') propertyFailed("an @ that could start a board code");
    if (inert[i] == '!') propertyFailed("an unescaped !");
    if (inert[i] == '\\') {
      if (i + 1 == inert.size() || (inert[i + 1] != '\\' && inert[i + 1] != '!')) {
        propertyFailed("a lone backslash in inert text");
      }
      ++i;
    }
    undone += inert[i];
  }
  std::string expected;
  for (char c : text) {
    auto byte = static_cast<unsigned char>(c);
    expected += c == '|' ? '!' : c == '@' ? '\xA6' : (byte < 0x20 || byte == 0x7F) ? ' ' : c;
  }
  if (undone != expected) propertyFailed("inert text does not give the text back");
}

// In WHO.BBS's title the name is cut to 51 bytes, its "@" written as 0xA6
// and its control bytes as spaces; the line keeps to the table's 73
// columns with the date at the right, and forms no code of its own.
void checkTextTitle(const std::string& name) {
  MemoryFileSystem files;
  FileChannels channels(files);
  constexpr int kChannel = 3;
  channels.openFile("WHO.TMB", kChannel, FileMode::kAppend);
  BbsWriter writer(channels, kChannel, name, "12-22-2026");
  writer.writeLastPage();
  channels.closeFiles();
  const std::string written = files.contents("WHO.TMB").value_or("");
  const std::string title = written.substr(0, written.find("\r\n"));
  std::string shown;
  for (char c : name.substr(0, 51)) {
    auto byte = static_cast<unsigned char>(c);
    shown += c == '@' ? '\xA6' : (byte < 0x20 || byte == 0x7F) ? ' ' : c;
  }
  shown = "Callers to " + shown;
  shown += std::string(73 - 10 - shown.size(), ' ') + "12-22-2026";
  if (title != "@CLS@@0E@" + shown + "@07@") propertyFailed("WHO.BBS title off the rule");
}

struct Cell {
  unsigned char byte;
  bool highlighted;
};

// Every cell the rule shows, in order: line ends dropped, "&" marks the next
// character, "&&" is one "&".
std::vector<Cell> shownCells(const std::string& text) {
  std::vector<Cell> cells;
  bool marked = false;
  for (char c : text) {
    auto byte = static_cast<unsigned char>(c);
    if (byte == '\r' || byte == '\n') {
      marked = false;
    } else if (byte == '&' && !marked) {
      marked = true;
    } else {
      cells.push_back({byte, marked && byte != '&'});
      marked = false;
    }
  }
  return cells;
}

void checkDisplayRule(const std::string& text, int width, int maxLines) {
  std::vector<DisplayLine> lines = displayLines(text, width, maxLines);
  if ((width <= 0 || maxLines <= 0) && !lines.empty()) propertyFailed("lines on no room");
  if (static_cast<int>(lines.size()) > maxLines && maxLines > 0) propertyFailed("too many lines");

  // What shows is a part of the text, in order, nothing invented.
  std::vector<Cell> source = shownCells(text);
  size_t at = 0;
  for (const DisplayLine& line : lines) {
    if (static_cast<int>(line.size()) > width) propertyFailed("a display line wider than W");
    for (const DisplayCell& cell : line) {
      if (cell.byte == '\r' || cell.byte == '\n') propertyFailed("a line end shown as a cell");
      while (at < source.size() &&
             (source[at].byte != cell.byte || source[at].highlighted != cell.highlighted)) {
        ++at;
      }
      if (at == source.size()) propertyFailed("a cell that is not in the text, in order");
      ++at;
    }
  }

  // Fewer lines allowed gives the first of the same lines.
  std::vector<DisplayLine> all = displayLines(text, width, INT_MAX);
  if (maxLines > 0 && width > 0) {
    size_t expected = std::min(all.size(), static_cast<size_t>(maxLines));
    if (lines.size() != expected || !std::equal(lines.begin(), lines.end(), all.begin())) {
      propertyFailed("a line limit changes the lines before it");
    }
  }
  DisplayLine first = firstDisplayLine(text, width);
  if (all.empty() ? !first.empty() : first != all.front()) propertyFailed("firstDisplayLine");

  // A short plain text is one line, as it is.
  bool plain = text.find_first_of("&\r\n") == std::string::npos;
  if (plain && !text.empty() && width > 0 && text.size() <= static_cast<size_t>(width)) {
    if (all.size() != 1 || all[0].size() != text.size()) propertyFailed("a short text wrapped");
    for (size_t i = 0; i < text.size(); ++i) {
      if (all[0][i].byte != static_cast<unsigned char>(text[i]) || all[0][i].highlighted) {
        propertyFailed("a short text changed");
      }
    }
  }
}

}  // namespace
}  // namespace voxmere::fuzz

// The first two bytes pick the line width (-8..119) and the line limit
// (0..15, 255 for none); the rest is the text.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace voxmere::fuzz;
  std::string bytes(reinterpret_cast<const char*>(data), size);
  checkBoardName(bytes);
  checkCommandLine(bytes);
  checkInertText(bytes);
  checkTextTitle(bytes);
  checkUtf8Name(bytes);
  if (size < 2) return 0;
  int width = data[0] % 128 - 8;
  int maxLines = data[1] == 255 ? INT_MAX : data[1] % 16;
  checkDisplayRule(bytes.substr(2), width, maxLines);
  return 0;
}
