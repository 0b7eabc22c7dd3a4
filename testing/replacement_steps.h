// The replacement of a run's files on its own: what a run does with a
// BulletinReplacement, without a log or a writer, over any file system.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/bulletin_replacement.h"
#include "runtime/file_channels.h"
#include "runtime/file_system.h"
#include "runtime/run_error.h"

namespace voxmere {

// WHO.RIP on channel 2, then WHO.BBS on channel 3, as a run with both has
// them.
inline constexpr ReplacedFile kTestRip{kRipFileName, kRipTemporaryName, 2};
inline constexpr ReplacedFile kTestBbs{kBbsFileName, kBbsTemporaryName, 3};
inline const std::vector<ReplacedFile> kRipAndBbs{kTestRip, kTestBbs};

struct ReplacementOutcome {
  std::vector<std::string> warnings;    // what commit told
  std::optional<RaisedRunError> error;  // what stopped it before the first rename
  int signal = 0;                       // or the signal that did
};

// begin, `lines` lines written to every file in turn (as one pass over a
// log writes them), commit; after an error or a signal abandon, as the end
// of a run does. Every channel is closed at the end.
ReplacementOutcome replaceFiles(FileSystem& files, const std::vector<ReplacedFile>& replaced,
                                int lines, bool folderLocked = true);

// What replaceFiles writes to `file`: lines of 62 bytes and CR LF, so that
// kLinesPerBlock fill a block of the file layer.
std::string newContentsOf(const ReplacedFile& file, int lines);
inline constexpr int kLinesPerBlock = static_cast<int>(kChannelBufferSize / 64);

}  // namespace voxmere
