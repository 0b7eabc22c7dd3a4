#include "app/generation.h"

#include <cinttypes>
#include <cstdio>

#include "app/command_tail.h"
#include "app/file_probe.h"
#include "bulletin/bbs_writer.h"
#include "bulletin/bulletin_writer.h"
#include "runtime/number.h"
#include "runtime/write_fully.h"

namespace voxmere {
namespace {

// Has the writer add each row, and the text bulletin's writer the rows it
// keeps; shows the progress; notes the lines left out.
class GenerationSink : public RowSink {
 public:
  GenerationSink(BulletinWriter& writer, BbsWriter* textWriter, Screen& screen,
                 LeftOutLines& leftOut)
      : writer_(writer),
        textWriter_(textWriter),
        screen_(screen),
        leftOut_(leftOut),
        showsProgress_(screen.showsStatusLines()) {}

  bool takeRow(const RowFields& row) override {
    const int rowCount = writer_.addRow(row);
    if (rowCount == 0) return false;
    if (textWriter_) textWriter_->addRow(row);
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

 private:
  BulletinWriter& writer_;
  BbsWriter* textWriter_;
  Screen& screen_;
  LeftOutLines& leftOut_;
  const bool showsProgress_;
  Text progress_;
};

}  // namespace

StartupCheck runStartupChecks(Screen& screen, FileSystem& files, const Text& commandTail) {
  if (bbsName(commandTail).empty()) {
    screen.showMessageBox("Please use following syntax: VOXMERE HARBOR LIGHT DEPOT");
    return StartupCheck::kNoBoardName;
  }
  const FileResult<bool> log = fileExists(files, kActivityLogName);
  if (!log.ok()) raiseListingFailure(files, kActivityLogName, log.error);
  if (!log.value) {
    screen.showMessageBox("No Activity File Found.");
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
    int length =
        std::snprintf(notice, sizeof notice, "voxmere: %s: %" PRId64 " more lines left out\n",
                      logName_.c_str(), unnamed);
    writeFully(fd, std::string_view(notice, static_cast<size_t>(length)));
  }
}

BulletinSize generateBulletin(const Generation& run, std::vector<std::string>& warnings) {
  run.step = "making the title";
  run.screen.setStatusLine(StatusLine::kAction,
                           textConcat("Creating Bulletin.......", kBulletinName));
  Text title = textConcat("Todays callers to ", bbsName(run.commandTail));
  textAppend(title, " --- ");
  textAppend(title, run.today());
  run.screen.setStatusLine(StatusLine::kTitle, title);

  run.step = "writing the bulletin";
  run.channels.openFile(kActivityLogName, kLogChannel, FileMode::kInput);
  run.leftOut.setLogName(run.channels.shownName(kLogChannel));
  run.replacement.begin(run.folderLocked);
  Text date;  // the one WHO.RIP shows, for WHO.BBS as well
  BulletinWriter writer(run.channels, kBulletinChannel, [&] { return date = run.today(); });
  const Text boardName = bbsName(run.commandTail);
  writer.writePreamble(boardName);
  std::optional<BbsWriter> textWriter;
  if (run.textBulletin) {
    textWriter.emplace(
        [&channels = run.channels](std::string_view line) {
          channels.writeLine(kTextBulletinChannel, line);
        },
        boardName, date);
  }
  GenerationSink sink(writer, textWriter ? &*textWriter : nullptr, run.screen, run.leftOut);
  readActivityLog(run.channels, kLogChannel, sink, run.interrupts);
  writer.writeLastPage();
  if (textWriter) textWriter->writeLastPage();
  run.channels.closeFiles({kLogChannel});
  writer.writeClosing();
  // A signal that came by now saves the flush to the disk (commit looks
  // once more after it).
  run.interrupts.stopIfInterrupted();
  warnings = run.replacement.commit(run.interrupts);

  run.screen.setStatusLine(StatusLine::kCompletion,
                           textConcat(kBulletinName, " has been created..."));
  run.screen.setStatusLine(StatusLine::kProgress, "");
  return {writer.rowsAdded(), writer.pagesWritten() + 1};
}

}  // namespace voxmere
