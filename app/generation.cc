#include "app/generation.h"

#include <cinttypes>
#include <cstdio>

#include "app/command_tail.h"
#include "app/file_probe.h"
#include "bulletin/bbs_writer.h"
#include "bulletin/rip_writer.h"
#include "runtime/number.h"
#include "runtime/write_fully.h"

namespace voxmere {
namespace {

// Has WHO.RIP's writer add each row but those of hidden callers, and
// WHO.BBS's writer the rows it keeps; shows the progress; notes the lines
// left out.
class GenerationSink : public RowSink {
 public:
  GenerationSink(RipWriter& writer, BbsWriter* bbsWriter, const HiddenCallers& hidden,
                 Screen& screen, LeftOutLines& leftOut)
      : writer_(writer),
        bbsWriter_(bbsWriter),
        hidden_(hidden),
        screen_(screen),
        leftOut_(leftOut),
        showsProgress_(screen.showsStatusLines()) {}

  bool takeRow(const RowFields& row, RowKind kind) override {
    // Neither a row nor a gap: as if the line were not there.
    if (kind == RowKind::kCaller && hidden_.hides(row.name)) {
      ++hiddenRows_;
      return true;
    }
    const int rowCount = writer_.addRow(row);
    if (rowCount == 0) return false;
    if (bbsWriter_) bbsWriter_->addRow(row);
    // Once per row: not composed for a screen that shows nothing.
    if (showsProgress_) {
      progress_.assign("Working line ");
      textAppend(progress_, numberText(static_cast<float>(rowCount)));
      screen_.setStatusLine(StatusLine::kProgress, progress_);
    }
    return true;
  }

  void leaveOutLine(int64_t lineNumber, LeftOutReason reason) override {
    leftOut_.add(lineNumber, reason);
  }

  void logEndsEarly(int64_t lineNumber, int64_t bytesNotRead) override {
    leftOut_.setEndsEarly(lineNumber, bytesNotRead);
  }

  int64_t hiddenRows() const { return hiddenRows_; }

 private:
  RipWriter& writer_;
  BbsWriter* bbsWriter_;
  const HiddenCallers& hidden_;
  int64_t hiddenRows_ = 0;
  Screen& screen_;
  LeftOutLines& leftOut_;
  const bool showsProgress_;
  Text progress_;
};

}  // namespace

StartupCheck runStartupChecks(Screen& screen, FileSystem& files, const Text& commandTail) {
  if (bbsName(commandTail).empty()) {
    screen.showMessageBox("Please use following syntax: VOXMERE HARBOR LIGHT DEPOT", "");
    return StartupCheck::kNoBoardName;
  }
  const FileResult<bool> log = fileExists(files, kActivityLogName);
  if (!log.ok()) raiseListingFailure(files, kActivityLogName, log.error);
  if (!log.value) {
    // The box keeps its words; a line on standard error (a mail from cron)
    // says where it looked.
    screen.showMessageBox("No Activity File Found.",
                          "(no ACTIVITY.001 in " + files.folderPathOf(kActivityLogName) + ")");
    return StartupCheck::kNoActivityLog;
  }
  return StartupCheck::kPassed;
}

void LeftOutLines::add(int64_t lineNumber, LeftOutReason reason) {
  if (named_.size() < kNamed) named_.emplace_back(lineNumber, reason);
  ++count_;
}

void LeftOutLines::report(int fd) const {
  char notice[160];
  for (const auto& [lineNumber, reason] : named_) {
    std::string_view why = leftOutReasonText(reason);
    int length =
        std::snprintf(notice, sizeof notice, "voxmere: %s:%" PRId64 ": left out: %.*s\n",
                      logName_.c_str(), lineNumber, static_cast<int>(why.size()), why.data());
    writeFully(fd, std::string_view(notice, static_cast<size_t>(length)));
  }
  if (const int64_t unnamed = count_ - static_cast<int64_t>(named_.size()); unnamed > 0) {
    int length = std::snprintf(notice, sizeof notice, "voxmere: %s: %" PRId64 " more %s left out\n",
                               logName_.c_str(), unnamed, unnamed == 1 ? "line" : "lines");
    writeFully(fd, std::string_view(notice, static_cast<size_t>(length)));
  }
  if (endsEarly_) {
    const auto [lineNumber, bytes] = *endsEarly_;
    int length = std::snprintf(notice, sizeof notice,
                               "voxmere: %s:%" PRId64 ": the log ends at a 0x1A byte; %" PRId64
                               " %s after it %s not read\n",
                               logName_.c_str(), lineNumber, bytes, bytes == 1 ? "byte" : "bytes",
                               bytes == 1 ? "is" : "are");
    writeFully(fd, std::string_view(notice, static_cast<size_t>(length)));
  }
}

BulletinSize generateBulletin(const Generation& run, std::vector<std::string>& warnings) {
  run.step = "making the title";
  run.screen.setStatusLine(StatusLine::kAction,
                           textConcat("Creating Bulletin.......", kRipFileName));
  const Text name = bbsName(run.commandTail);
  Text title = textConcat("Todays callers to ", name);
  textAppend(title, " --- ");
  textAppend(title, run.date);
  run.screen.setStatusLine(StatusLine::kTitle, title);

  run.step = "writing the bulletin";
  run.channels.openFile(kActivityLogName, kLogChannel, FileMode::kInput);
  run.leftOut.setLogName(run.channels.shownName(kLogChannel));
  run.replacement.begin(run.folderLocked);
  RipWriter writer(run.channels, kRipChannel, name, run.date);
  writer.writePreamble();
  std::optional<BbsWriter> bbsWriter;
  if (run.withBbs) bbsWriter.emplace(run.channels, kBbsChannel, name, run.date);
  GenerationSink sink(writer, bbsWriter ? &*bbsWriter : nullptr, run.hidden, run.screen,
                      run.leftOut);
  readActivityLog(run.channels, kLogChannel, sink, run.interrupts);
  writer.writeLastPage();
  if (bbsWriter) bbsWriter->writeLastPage();
  run.channels.closeFiles({kLogChannel});
  writer.writeClosing();
  // A signal that came by now saves the flush to the disk (commit looks
  // once more after it).
  run.interrupts.stopIfInterrupted();
  warnings = run.replacement.commit(run.interrupts);

  run.screen.setStatusLine(StatusLine::kCompletion,
                           textConcat(kRipFileName, " has been created..."));
  run.screen.setStatusLine(StatusLine::kProgress, "");
  return {writer.rowsAdded(), writer.pagesWritten() + 1, sink.hiddenRows()};
}

}  // namespace voxmere
