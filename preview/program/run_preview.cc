#include "preview/program/run_preview.h"

#include <cerrno>
#include <cstring>
#include <optional>

#include "preview/bbs/display_file.h"
#include "preview/icons/icon_library.h"
#include "preview/interpreter/drawing.h"
#include "preview/pages/page_files.h"
#include "preview/program/command_line.h"
#include "runtime/system_error_advice.h"
#include "runtime/write_fully.h"

namespace voxmere::preview {

int deliver(const Outcome& outcome, int outputFd, int errorFd) {
  int exitCode = outcome.exitCode;
  std::string errors = outcome.standardError;
  if (!writeFully(outputFd, outcome.standardOutput)) {
    errors += programLine(std::string("standard output: ") + std::strerror(errno));
    if (exitCode == kExitDone) exitCode = kExitFileFailed;
  }
  writeFully(errorFd, errors);
  return exitCode;
}

namespace {

// The interpreter's pages to their files.
class RipPages : public PageSink {
 public:
  explicit RipPages(PageImageSink& files) : files_(files) {}
  bool pageEnds(const Canvas& screen, int number) override {
    return files_.pageEnds(pageImage(screen), number);
  }
  bool wantsPagesFrom(int number) const override { return files_.wantsPagesFrom(number); }

 private:
  PageImageSink& files_;
};

// The input, read through the file seam: first its head, which tells its
// kind, then the rest as it comes.
class Input {
 public:
  // `owned`: closed at the end (standard input is not).
  Input(FileSystem& files, FileHandle handle, bool owned)
      : files_(files), handle_(handle), owned_(owned) {}
  ~Input() {
    if (owned_) files_.close(handle_);
  }
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;

  // Reads as far as it takes to tell the kind; a read error ends the head.
  InputKind kind() {
    for (;;) {
      std::optional<InputKind> kind = guessInputKind(head_, ended_ || !error_.ok());
      if (kind) return *kind;
      readMore(head_);
    }
  }

  // Feeds the rest of the input to `drawing` (RipDrawing, DisplayFile) as
  // it comes, and finishes it at the end, unless it stopped.
  template <typename Drawing>
  void drawAll(Drawing& drawing) {
    bool going = head_.empty() || drawing.feed(head_);
    std::string chunk;
    while (going && !ended_ && error_.ok()) {
      chunk.clear();
      if (readMore(chunk)) going = drawing.feed(chunk);
    }
    if (going && error_.ok()) drawing.finish();
  }

  const FileError& error() const { return error_; }

 private:
  // Appends the next bytes to `to`; false at the end and on an error.
  bool readMore(std::string& to) {
    size_t had = to.size();
    to.resize(had + kReadSize);
    FileResult<size_t> got = files_.read(handle_, to.data() + had, kReadSize);
    to.resize(had + (got.ok() ? got.value : 0));
    if (!got.ok()) error_ = got.error;
    if (got.ok() && got.value == 0) ended_ = true;
    return got.ok() && got.value > 0;
  }

  static constexpr size_t kReadSize = 64 * 1024;
  FileSystem& files_;
  FileHandle handle_;
  bool owned_;
  std::string head_;
  bool ended_ = false;
  FileError error_;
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
  // The failure's line comes after those told before it.
  auto fail = [&outcome](const std::string& text) {
    outcome.exitCode = kExitFileFailed;
    outcome.standardError += programLine(text);
    return outcome;
  };
  FileSystem& files = surroundings.files;

  // "NAME: reason" of a file or folder that could not be read, and what to
  // do.
  auto unread = [](const std::string& name, int error) {
    return name + ": " + std::strerror(error) + afterTheReason(error, true, "");
  };
  for (const auto& [option, folders] :
       {std::pair{"--fonts", &request.fontFolders}, std::pair{"--icons", &request.iconFolders}}) {
    for (const std::string& folder : *folders) {
      FileResult<std::vector<DirectoryEntry>> listed = files.listFolder(folder);
      if (listed.ok()) continue;
      const int error = listed.error.systemError;
      if (error == ENOENT || error == ENOTDIR) {
        return fail(folder + ": " + std::strerror(error) + "; give " + option +
                    " a folder that is there");
      }
      return fail(unread(folder, error));
    }
  }

  bool fromStandardInput = request.input == "-";
  std::string shownInput = fromStandardInput ? "standard input" : request.input;
  FileResult<FileHandle> opened = fromStandardInput
                                      ? FileResult<FileHandle>{surroundings.standardInput, {}}
                                      : files.openForReading(request.input);
  if (!opened.ok()) return fail(unread(shownInput, opened.error.systemError));
  Input input(files, opened.value, !fromStandardInput);
  InputKind kind = request.kind ? *request.kind : input.kind();

  std::string fontError;
  std::optional<Fonts> fonts;
  std::optional<CellFont> cellFont;
  if (kind == InputKind::kRipscrip) {
    fonts = loadFonts(files, surroundings.fontFiles, fontError);
    // A terminal font that is missing or refused leaves its substitute.
    std::vector<std::string> problems;
    if (fonts) addTerminalFonts(files, request.fontFolders, *fonts, problems);
    for (const std::string& problem : problems) {
      outcome.standardError += programLine(problem + "; its substitute is drawn");
    }
  } else {
    cellFont = loadCellFont(files, surroundings.fontFiles, fontError);
  }
  if (!fonts && !cellFont) return fail(fontError);

  // A text display file's pages never take the names of a RIPscrip file's
  // of the same stem: WHO.BBS gives WHO-bbs-1.png beside WHO.RIP's WHO-1.png.
  const bool tagged = kind == InputKind::kDisplayFile && !request.output;
  PageFiles pages(files, surroundings.signals,
                  {.named = request.output.value_or(request.input),
                   .tag = tagged ? "bbs" : "",
                   .onlyPage = request.page,
                   .exactName = request.page && request.output,
                   .allPages = request.allPages},
                  opened.value, surroundings.processId);
  int count = 0;
  bool pagesLeftOut = false;
  std::optional<WorkCut> workCut;
  std::string skipped;
  if (cellFont) {
    DisplayFile display(*cellFont, pages);
    input.drawAll(display);
    count = display.pages();
    pagesLeftOut = display.pagesLeftOut();
    skipped = display.skipped();
  } else {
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
    interpreter.limitWorkPerPage(request.workBudget);
    RipDrawing drawing(interpreter);
    input.drawAll(drawing);
    count = interpreter.pages();
    pagesLeftOut = interpreter.pagesLeftOut();
    workCut = interpreter.workCut();
    skipped = interpreter.skipped();
  }

  if (!pages.error().empty()) {
    fail(pages.error());
    if (!pages.leftBehind().empty()) outcome.standardError += programLine(pages.leftBehind());
    return outcome;
  }
  if (!input.error().ok()) return fail(unread(shownInput, input.error().systemError));
  const std::string wrote = pages.writtenNames();
  if (surroundings.errorsToATerminal && !wrote.empty()) {
    outcome.standardError += programLine(shownInput + ": wrote " + wrote);
  }
  if (workCut) {
    // The pages so far are written, the cut one as far as it was drawn.
    outcome.exitCode = kExitFileFailed;
    if (!skipped.empty()) outcome.standardError += programLine(shownInput + ": " + skipped);
    outcome.standardError += programLine(
        shownInput + ": page " + std::to_string(workCut->page) + " stopped at " + workCut->command +
        ", its drawing past " + std::to_string(request.workBudget) + " pixels" +
        (pages.wantsPage(workCut->page) ? "; written as far as drawn" : "") +
        " (--work-budget N raises the bound, none lifts it)");
    if (std::string older = pages.olderPages(); !older.empty()) {
      outcome.standardError += programLine(older);
    }
    return outcome;
  }
  if (request.page && pages.written() == 0) {
    return fail(shownInput + " has " + counted(count, "page", "pages") + "; give --page " +
                (count == 1 ? "1" : "a number from 1 to " + std::to_string(count)));
  }
  if (!skipped.empty()) outcome.standardError += programLine(shownInput + ": " + skipped);
  if (!request.page && pagesLeftOut) {
    outcome.standardError += programLine(
        shownInput + ": more than " + std::to_string(kMostPagesByDefault) + " pages; wrote 1-" +
        std::to_string(kMostPagesByDefault) + " (--all-pages writes every one)");
  }
  if (std::string older = pages.olderPages(); !older.empty())
    outcome.standardError += programLine(older);
  return outcome;
}

}  // namespace voxmere::preview
