#include "testing/replacement_steps.h"

#include "runtime/file_channels.h"
#include "runtime/interrupt.h"

namespace voxmere {
namespace {

std::string line(const ReplacedFile& file, int number) {
  std::string text = std::string(file.name) + " line " + std::to_string(number);
  text.resize(62, ' ');
  return text;
}

}  // namespace

ReplacementOutcome replaceFiles(FileSystem& files, const std::vector<ReplacedFile>& replaced,
                                int lines, bool folderLocked) {
  FileChannels channels(files);
  BulletinReplacement replacement(files, channels, replaced);
  ReplacementOutcome outcome;
  try {
    replacement.begin(folderLocked);
    for (int number = 1; number <= lines; ++number) {
      for (const ReplacedFile& file : replaced)
        channels.writeLine(file.channel, line(file, number));
    }
    // The process's own record, so that a test that raises a signal sees
    // what a run would.
    outcome.warnings = replacement.commit(ProcessInterrupts());
  } catch (const RaisedRunError& raised) {
    outcome.error = raised;
    replacement.abandon();
  } catch (const RunInterrupted& interrupted) {
    outcome.signal = interrupted.signal;
    replacement.abandon();
  }
  channels.closeFiles();
  return outcome;
}

std::string newContentsOf(const ReplacedFile& file, int lines) {
  std::string bytes;
  for (int number = 1; number <= lines; ++number) bytes += line(file, number) + "\r\n";
  return bytes;
}

}  // namespace voxmere
