#include "app/generation.h"

#include <cstdio>

#include "activity/log_parser.h"
#include "app/command_tail.h"
#include "app/file_probe.h"
#include "bulletin/bulletin_writer.h"
#include "runtime/interrupt.h"
#include "runtime/number.h"
#include "runtime/write_fully.h"

namespace voxmere {
namespace {

constexpr int kLogChannel = 1;
constexpr int kBulletinChannel = 2;

// Counts each row, has the writer store it, shows the progress, and notes
// the lines left out.
class GenerationSink : public RowSink {
 public:
  GenerationSink(BulletinWriter& writer, Screen& screen, LeftOutLines& leftOut)
      : writer_(writer),
        screen_(screen),
        leftOut_(leftOut),
        showsProgress_(screen.showsStatusLines()) {}

  void takeRow(const RowFields& row) override {
    stopIfInterrupted();
    writer_.countRow();
    writer_.addRow(row);
    // Once per row: not composed for a screen that shows nothing.
    if (!showsProgress_) return;
    progress_.assign("Working line ");
    textAppend(progress_, numberText(writer_.rowCount()));
    screen_.setStatusLine(StatusLine::kProgress, progress_);
  }

  void leaveOutLine(int lineNumber) override { leftOut_.add(lineNumber); }

 private:
  BulletinWriter& writer_;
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
  if (!fileExists(files, kActivityLogName)) {
    screen.showMessageBox("No Activity File Found.");
    return StartupCheck::kNoActivityLog;
  }
  return StartupCheck::kPassed;
}

void LeftOutLines::report(int fd) const {
  for (int lineNumber : lineNumbers_) {
    char notice[128];
    int length = std::snprintf(notice, sizeof notice, "Left out line %d of %s: %s\n", lineNumber,
                               kActivityLogName, "not a caller line of the expected shape");
    writeFully(fd, std::string_view(notice, static_cast<size_t>(length)));
  }
}

void generateBulletin(const Generation& run) {
  removeFileQuietly(run.files, kBulletinName);
  run.screen.setStatusLine(StatusLine::kAction,
                           textConcat("Creating Bulletin.......", kBulletinName));
  Text title = textConcat("Todays callers to ", bbsName(run.commandTail));
  textAppend(title, " --- ");
  textAppend(title, run.today());
  run.screen.setStatusLine(StatusLine::kTitle, title);

  run.channels.openFile(kActivityLogName, kLogChannel, FileMode::kInput);
  run.channels.openFile(kBulletinName, kBulletinChannel, FileMode::kAppend);
  BulletinWriter writer(run.channels, kBulletinChannel, run.today);
  writer.writePreamble(bbsName(run.commandTail));
  GenerationSink sink(writer, run.screen, run.leftOut);
  readActivityLog(run.channels, kLogChannel, sink);
  writer.writeLastPage();
  run.channels.closeFiles({kLogChannel});
  writer.writeClosing();
  run.channels.closeFiles({kBulletinChannel});

  run.screen.setStatusLine(StatusLine::kCompletion,
                           textConcat(kBulletinName, " has been created..."));
  run.screen.setStatusLine(StatusLine::kProgress, "");
}

}  // namespace voxmere
