#include "app/generation.h"

#include <cstdio>
#include <string>
#include <vector>

#include "activity/log_parser.h"
#include "app/command_tail.h"
#include "app/end_run.h"
#include "app/file_probe.h"
#include "app/interrupt.h"
#include "bulletin/bulletin_writer.h"
#include "runtime/number.h"
#include "runtime/text_file.h"

namespace voxmere {
namespace {

constexpr int kLogChannel = 1;
constexpr int kBulletinChannel = 2;

// Counts each row, has the writer store it, shows the progress, and keeps
// the numbers of the lines left out for the notice at the end of the run.
class GenerationSink : public RowSink {
 public:
  GenerationSink(BulletinWriter& writer, Screen& screen)
      : writer_(writer), screen_(screen), showsProgress_(screen.showsStatusLines()) {}

  void takeRow(const RowFields& row) override {
    endRunIfInterrupted();
    writer_.countRow();
    writer_.addRow(row);
    // Once per row: not composed for a screen that shows nothing.
    if (!showsProgress_) return;
    progress_.assign("Working line ");
    progress_ += numberText(writer_.rowCount());
    screen_.setStatusLine(StatusLine::kLabel7, progress_);
  }

  void leaveOutLine(int lineNumber) override { leftOutLines().push_back(lineNumber); }

  // Printed on standard error once the windows are down.
  static std::vector<int>& leftOutLines() {
    static std::vector<int> lines;
    return lines;
  }

 private:
  BulletinWriter& writer_;
  Screen& screen_;
  const bool showsProgress_;
  Text progress_;
};

}  // namespace

void reportLeftOutLines() {
  for (int lineNumber : GenerationSink::leftOutLines()) {
    std::fprintf(stderr, "Left out line %d of %s: not a caller line of the expected shape\n",
                 lineNumber, kActivityLogName);
  }
  GenerationSink::leftOutLines().clear();
  std::fflush(stderr);
}

void runStartupChecks(Screen& screen) {
  if (bbsName().empty()) {
    screen.showMessageBox("Please use following syntax: VOXMERE HARBOR LIGHT DEPOT");
    endRun(kExitNormal, false);
  }
  if (!fileExists(kActivityLogName)) {
    screen.showMessageBox("No Activity File Found.");
    endRun(kExitNormal, false);
  }
}

void generateBulletin(Screen& screen, const std::function<Text()>& today) {
  removeFileQuietly(kBulletinName);
  screen.setStatusLine(StatusLine::kLabel4, "Creating Bulletin.......WHO.RIP");
  Text title = textConcat("Todays callers to ", bbsName());
  title = textConcat(title, " --- ");
  screen.setStatusLine(StatusLine::kLabel5, textConcat(title, today()));

  openFile(kActivityLogName, kLogChannel, FileMode::kInput);
  openFile(kBulletinName, kBulletinChannel, FileMode::kAppend);
  BulletinWriter writer(kBulletinChannel, today);
  writer.writePreamble(bbsName());
  GenerationSink sink(writer, screen);
  readActivityLog(kLogChannel, sink);
  writer.writeLastPage();
  closeFiles({kLogChannel});
  writer.writeClosing();
  closeFiles({kBulletinChannel});

  screen.setStatusLine(StatusLine::kLabel6, "WHO.RIP has been created...");
  screen.setStatusLine(StatusLine::kLabel7, "");
  endRun(kExitNormal, false);
}

}  // namespace voxmere
