#include "preview/interpreter/interpreter.h"

#include "preview/commands/quiet_commands.h"
#include "preview/rip/meganum.h"

namespace voxmere::preview {
namespace {

constexpr std::string_view kPause = "@PAUSE@";
constexpr std::string_view kClearScreen = "@CLS@";

// What the terminal's command reader hands back of `text`: each Ctrl-A or
// Ctrl-B, which might have started commands, with the byte after it (NULs
// passed over), as it shows them itself.
std::string givenBack(std::string_view text) {
  std::string bytes;
  for (size_t at = 0; at < text.size(); ++at) {
    if (text[at] != '\x01' && text[at] != '\x02') continue;
    // Without a byte after it, it waits for one, and shows nothing.
    size_t next = text.find_first_not_of('\0', at + 1);
    if (next == std::string_view::npos) break;
    bytes += text[at];
    bytes += text[next];
    at = next;
  }
  return bytes;
}

}  // namespace

Interpreter::Interpreter(const Fonts& fonts, PageSink& pages, IconLibrary* icons)
    : sink_(pages),
      painter_(fonts),
      state_(scene_),
      shapes_(scene_),
      images_(scene_, icons),
      window_(scene_, fonts.bitmap),
      variables_(scene_, window_),
      text_(scene_, painter_, variables_),
      buttons_(scene_, painter_, images_, variables_),
      copyRegion_(scene_) {
  commands_.add("*", [this](const RipCommand&, ArgumentReader&) { resetScene(); });
  state_.enlist(commands_);
  shapes_.enlist(commands_);
  images_.enlist(commands_);
  text_.enlist(commands_);
  window_.enlist(commands_);
  variables_.enlist(commands_);
  buttons_.enlist(commands_);
  copyRegion_.enlist(commands_);
  enlistQuietCommands(commands_);
}

bool Interpreter::line(const Line& line) {
  if (stopped_ || !pageGoesOn()) return false;
  if (line.cut) scene_.tally.add("line cut at 1 MiB");
  if (line.lfDropped) {
    scene_.tally.addNote(
        "LF without CR in command lines: terminals end a command line at CR alone, and draw "
        "the lines up to it as one");
  }
  size_t start = scene_.ripscripOn ? commandStart(line.text) : std::string_view::npos;
  // The terminal reads on past the DOS end-of-file byte and draws the
  // commands after it; of the text after it, the file's description (a
  // SAUCE record and the like), only what its command reader hands back
  // shows.
  bool shown = !line.afterEndOfFile;
  std::string_view text = line.text.substr(0, start);
  if (!shown) {
    window_.givenBack(givenBack(text));
    if (cutForWork("the text window")) return false;
  }
  if (start == std::string_view::npos) {
    if (shown) textLine(line);
    return !stopped_;
  }
  // Text before a command start shows as text; the commands swallow the
  // line's end.
  if (start > 0 && shown) textLine({text, LineEnd::kNone});
  if (!stopped_) commandLine(line.text.substr(start), line.end != LineEnd::kNone);
  return !stopped_;
}

bool Interpreter::finish() {
  if (stopped_) return false;
  if (pages_ == 0 || drawnSincePage_) pause();
  return !stopped_;
}

std::string Interpreter::skipped() const {
  SkipTally all = scene_.tally;
  all.addFallbacks(painter_.fallbacks());
  for (int font = 1; font <= kStrokedFonts; ++font) {
    if (long texts = painter_.substituted()[font]; texts > 0) {
      all.addNote(std::string(kTerminalFontNames[font - 1]) + " missing: its substitute drew " +
                  std::to_string(texts) + (texts == 1 ? " text" : " texts"));
    }
  }
  return all.summary();
}

void Interpreter::limitWorkPerPage(uint64_t pixels) {
  workPerPage_ = pixels;
  startBudget();
}

void Interpreter::startBudget() {
  const uint64_t done = scene_.canvas.work();
  scene_.canvas.limitWork(
      workPerPage_ == 0 || done > UINT64_MAX - workPerPage_ ? UINT64_MAX : done + workPerPage_);
}

bool Interpreter::cutForWork(std::string_view what) {
  if (!scene_.canvas.pastWorkLimit()) return false;
  workCut_ = WorkCut{pages_ + 1, std::string(what)};
  pause();
  stopped_ = true;
  return true;
}

bool Interpreter::pageGoesOn() {
  if (drawnSincePage_) return true;
  drawnSincePage_ = true;
  if (sink_.wantsPagesFrom(pages_ + 1)) return true;
  stopped_ = true;
  pagesLeftOut_ = true;
  return false;
}

void Interpreter::pause() {
  drawnSincePage_ = false;
  if (!sink_.pageEnds(scene_.canvas, ++pages_)) stopped_ = true;
  startBudget();
}

void Interpreter::resetScene() {
  scene_.reset();
  window_.reset();
}

// ---- text lines: the text window, the board's own codes ----

void Interpreter::textLine(const Line& line) {
  std::string_view text = line.text;
  bool onlyCodes = !text.empty();
  size_t at = 0;
  while (at < text.size() && !stopped_) {
    std::string_view rest = text.substr(at);
    if (rest.starts_with(kPause)) {
      pause();
      at += kPause.size();
      if (at < text.size()) pageGoesOn();
      continue;
    }
    if (rest.starts_with(kClearScreen)) {
      window_.clearScreen();
      if (cutForWork(kClearScreen)) return;
      at += kClearScreen.size();
      continue;
    }
    onlyCodes = false;
    // The text up to the next board code goes to the window in one piece.
    size_t next = rest.find('@', 1);
    if (next == std::string_view::npos) next = rest.size();
    window_.text(rest.substr(0, next));
    if (cutForWork("the text window")) return;
    at += next;
  }
  // The board swallows a line that holds only its codes, line end and all.
  if (!onlyCodes && !stopped_) {
    window_.text(lineEndBytes(line.end));
    cutForWork("the text window");
  }
}

// ---- command lines ----

void Interpreter::commandLine(std::string_view line, bool ended) {
  splitCommands(line, parsed_);
  // A command is carried out once its end comes: a line that the input cut
  // short loses its last one.
  if (!ended && !parsed_.empty() && !line.ends_with('|')) parsed_.pop_back();
  for (const RipCommand& command : parsed_) {
    execute(command);
    if (scene_.canvas.pastWorkLimit()) {
      cutForWork("|" + std::string(command.name));
      return;
    }
  }
}

void Interpreter::execute(const RipCommand& command) {
  ArgumentReader arguments(command.arguments);
  if (const CommandTable::Handler* handler = commands_.find(command.name)) {
    (*handler)(command, arguments);
  } else {
    scene_.skip(command);
  }
}

}  // namespace voxmere::preview
