// The replacement of WHO.RIP and WHO.BBS over the in-memory
// file system: the order of the renames, old copies of other letter cases,
// read-only copies, what stands in the way of a temporary file, stale ones.
#include "app/bulletin_replacement.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <map>
#include <string>

#include "runtime/interrupt.h"
#include "runtime/memory_file_system.h"
#include "runtime/run_error.h"
#include "testing/file_faults.h"
#include "testing/in_process_run.h"
#include "testing/replacement_steps.h"

namespace voxmere {
namespace {

constexpr const ReplacedFile& kRip = kTestRip;
constexpr const ReplacedFile& kBbs = kTestBbs;
constexpr int kLines = 20;

class RecordingRenames : public MemoryFileSystem {
 public:
  using MemoryFileSystem::MemoryFileSystem;
  FileError rename(const std::string& from, const std::string& to) override {
    renames.push_back(from + " -> " + to);
    return MemoryFileSystem::rename(from, to);
  }
  std::vector<std::string> renames;
};

TEST(BulletinReplacement, BothFilesTakeTheirPlacesTheBulletinFirst) {
  RecordingRenames files;
  files.addFile("Activity.001", "log");
  files.addFile("WHO.RIP", "old bulletin");
  files.addFile("who.rip", "older bulletin");
  files.addFile("WHO.BBS", "old WHO.BBS");
  files.addFile("Who.Bbs", "older WHO.BBS");
  files.addLink("who.bbs", "../outside");
  files.addFile("WHO.TMP", "left by a killed run");
  files.addFile("WHO.TMB", "left by a killed run");
  ReplacementOutcome outcome = replaceFiles(files, kRipAndBbs, kLines);
  EXPECT_FALSE(outcome.error);
  EXPECT_EQ(outcome.warnings, std::vector<std::string>{});
  EXPECT_EQ(files.renames, (std::vector<std::string>{"WHO.TMP -> WHO.RIP", "WHO.TMB -> WHO.BBS"}));
  EXPECT_EQ(files.snapshot(), (std::map<std::string, std::string>{
                                  {"Activity.001", "log"},
                                  {"WHO.BBS", newContentsOf(kBbs, kLines)},
                                  {"WHO.RIP", newContentsOf(kRip, kLines)},
                              }));
  EXPECT_EQ(files.openHandles(), 0);
}

// Without WHO.BBS nothing of its names is touched.
TEST(BulletinReplacement, WhoRipAloneLeavesTheNamesOfWhoBbsAlone) {
  MemoryFileSystem files;
  files.addFile("who.rip", "old bulletin");
  files.addFile("WHO.BBS", "the sysop's own");
  files.addFile("who.bbs", "the sysop's own too");
  files.addFile("WHO.TMB", "whatever this is");
  ReplacementOutcome outcome = replaceFiles(files, {kRip}, kLines);
  EXPECT_FALSE(outcome.error);
  EXPECT_EQ(files.snapshot(), (std::map<std::string, std::string>{
                                  {"WHO.BBS", "the sysop's own"},
                                  {"WHO.RIP", newContentsOf(kRip, kLines)},
                                  {"WHO.TMB", "whatever this is"},
                                  {"who.bbs", "the sysop's own too"},
                              }));
}

TEST(BulletinReplacement, AReadOnlyCopyOfEitherNameStopsItWithNothingTouched) {
  for (const char* readOnly : {"WHO.RIP", "who.rip", "WHO.BBS", "wHo.BbS"}) {
    SCOPED_TRACE(readOnly);
    MemoryFileSystem files;
    files.addFile("Who.Rip", "old bulletin");
    files.addFile("Who.Bbs", "old WHO.BBS");
    files.addFile("WHO.TMP", "left by a killed run");
    files.addFile("WHO.TMB", "left by a killed run");
    files.addFile(readOnly, "kept read-only", /*readOnly=*/true);
    const auto before = files.snapshot();
    ReplacementOutcome outcome = replaceFiles(files, kRipAndBbs, kLines);
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->error, RunError::kPathFileAccessError);
    EXPECT_EQ(outcome.error->file, readOnly);
    EXPECT_EQ(runErrorReason(*outcome.error),
              "read-only; make it writable (chmod u+w " + std::string(readOnly) + ") or remove it");
    EXPECT_EQ(files.snapshot(), before) << "not even the stale temporary files go";
    EXPECT_EQ(files.openHandles(), 0);
  }
}

// A folder cannot be taken for a killed run's file: it is named, and stays.
TEST(BulletinReplacement, AFolderInTheWayOfATemporaryFileIsNamed) {
  struct Case {
    const char* folder;
    LetterCase letterCase;
  } cases[] = {
      {"WHO.TMP", LetterCase::kSignificant},
      {"WHO.TMB", LetterCase::kSignificant},
      {"who.tmp", LetterCase::kIgnored},
      {"who.tmb", LetterCase::kIgnoredKeepingTheOldName},
  };
  for (const Case& c : cases) {
    for (bool locked : {true, false}) {
      SCOPED_TRACE(std::string(c.folder) + (locked ? ", the folder locked" : ", no lock"));
      MemoryFileSystem files(c.letterCase);
      files.addFile("WHO.RIP", "old bulletin");
      files.addFile("WHO.BBS", "old WHO.BBS");
      files.addDirectory(c.folder);
      const auto before = files.snapshot();
      ReplacementOutcome outcome = replaceFiles(files, kRipAndBbs, kLines, locked);
      ASSERT_TRUE(outcome.error);
      EXPECT_EQ(outcome.error->error, RunError::kPathFileAccessError);
      EXPECT_EQ(outcome.error->file, c.folder);
      EXPECT_EQ(runErrorReason(*outcome.error), "is a folder in the way; remove it");
      EXPECT_EQ(files.snapshot(), before);
      EXPECT_EQ(files.openHandles(), 0);
    }
  }
  MemoryFileSystem files;
  files.addDirectory("who.tmp");
  EXPECT_FALSE(replaceFiles(files, kRipAndBbs, kLines).error)
      << "where letter case counts, who.tmp is not in WHO.TMP's way";
  EXPECT_EQ(files.names(), (std::vector<std::string>{"WHO.BBS", "WHO.RIP", "who.tmp"}));
}

// A folder of a replaced file's name would let the first rename through and
// stop the second: it is named before anything is touched.
TEST(BulletinReplacement, AFolderOfAReplacedNameStopsItWithNothingTouched) {
  for (const char* folder : {"WHO.RIP", "WHO.BBS"}) {
    SCOPED_TRACE(folder);
    MemoryFileSystem files;
    files.addFile(std::string(folder) == "WHO.RIP" ? "WHO.BBS" : "WHO.RIP", "old one");
    files.addFile("WHO.TMB", "left by a killed run");
    files.addDirectory(folder);
    const auto before = files.snapshot();
    const auto namesBefore = files.names();
    ReplacementOutcome outcome = replaceFiles(files, kRipAndBbs, kLines);
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->error, RunError::kPathFileAccessError);
    EXPECT_EQ(outcome.error->file, folder);
    EXPECT_EQ(runErrorReason(*outcome.error), "is a folder in the way; remove it");
    EXPECT_EQ(files.snapshot(), before);
    EXPECT_EQ(files.names(), namesBefore);
    EXPECT_EQ(files.openHandles(), 0);
  }
}

// A folder whose name is a replaced file's in another letter case is
// another name where letter case counts: it stays, and no run says a word of
// it. Where letter case is ignored it is that very name: named before
// anything is replaced, as a folder of the exact name is.
TEST(BulletinReplacement, AFolderOfAnotherLetterCaseStaysOrIsNamed) {
  for (LetterCase letterCase :
       {LetterCase::kSignificant, LetterCase::kIgnored, LetterCase::kIgnoredKeepingTheOldName}) {
    for (const char* folder : {"who.rip", "Who.Bbs"}) {
      SCOPED_TRACE(std::string(folder) + (letterCase == LetterCase::kSignificant
                                              ? ", letter case counts"
                                              : ", letter case ignored"));
      MemoryFileSystem files(letterCase);
      files.addDirectory(folder);
      for (int run = 1; run <= 2; ++run) {
        const auto before = files.snapshot();
        ReplacementOutcome outcome = replaceFiles(files, kRipAndBbs, kLines);
        EXPECT_EQ(outcome.warnings, std::vector<std::string>{}) << "run " << run;
        if (letterCase == LetterCase::kSignificant) {
          EXPECT_FALSE(outcome.error) << "run " << run;
          EXPECT_EQ(files.names(), (std::vector<std::string>{"WHO.BBS", "WHO.RIP", folder}));
        } else {
          ASSERT_TRUE(outcome.error) << "run " << run;
          EXPECT_EQ(outcome.error->error, RunError::kPathFileAccessError);
          EXPECT_EQ(outcome.error->file, folder);
          EXPECT_EQ(runErrorReason(*outcome.error), "is a folder in the way; remove it");
          EXPECT_EQ(files.snapshot(), before);
          EXPECT_EQ(files.names(), std::vector<std::string>{folder});
        }
        EXPECT_EQ(files.openHandles(), 0);
      }
    }
  }
}

// Only a run that holds the folder's lock knows that no other run is
// writing them.
TEST(BulletinReplacement, StaleTemporaryFilesGoUnderTheLockOnly) {
  MemoryFileSystem files;
  files.addFile("WHO.TMB", "another run's, maybe");
  files.addFile("WHO.BBS", "old WHO.BBS");
  const auto before = files.snapshot();
  ReplacementOutcome unlocked = replaceFiles(files, kRipAndBbs, kLines, false);
  ASSERT_TRUE(unlocked.error);
  EXPECT_EQ(unlocked.error->error, RunError::kPathFileAccessError);
  EXPECT_EQ(unlocked.error->file, "WHO.TMB") << "the file in the way, not the one replaced";
  EXPECT_EQ(runErrorReason(*unlocked.error), std::strerror(EEXIST));
  EXPECT_EQ(files.snapshot(), before) << "the WHO.TMP it made is gone again";

  files.addFile("WHO.TMP", "a killed run's");
  files.addLink("WHO.TMB", "../outside");
  EXPECT_FALSE(replaceFiles(files, kRipAndBbs, kLines, true).error);
  EXPECT_EQ(files.snapshot(), (std::map<std::string, std::string>{
                                  {"WHO.BBS", newContentsOf(kBbs, kLines)},
                                  {"WHO.RIP", newContentsOf(kRip, kLines)},
                              }));
}

// Where the folder ignores letter case, every other case of a name is the
// new file itself after its rename; on vfat the new file even bears the old
// name. It is never removed, and the name stands as the folder left it.
TEST(BulletinReplacement, OnAFolderThatIgnoresLetterCaseTheNewFilesStay) {
  for (LetterCase letterCase : {LetterCase::kIgnored, LetterCase::kIgnoredKeepingTheOldName}) {
    const bool keepsOldNames = letterCase == LetterCase::kIgnoredKeepingTheOldName;
    for (const char* oldRip : {"", "WHO.RIP", "who.rip", "Who.Rip"}) {
      for (const char* oldBbs : {"", "WHO.BBS", "who.bbs"}) {
        for (bool stale : {false, true}) {
          SCOPED_TRACE(std::string(keepsOldNames ? "keeping old names" : "giving new names") +
                       "; old " + oldRip + " and " + oldBbs + (stale ? "; stale files" : ""));
          MemoryFileSystem files(letterCase);
          if (*oldRip) files.addFile(oldRip, "old bulletin");
          if (*oldBbs) files.addFile(oldBbs, "old WHO.BBS");
          if (stale) {
            files.addFile("who.tmp", "a killed run's");
            files.addFile("Who.Tmb", "a killed run's");
          }
          ReplacementOutcome outcome = replaceFiles(files, kRipAndBbs, kLines);
          EXPECT_FALSE(outcome.error);
          EXPECT_EQ(outcome.warnings, std::vector<std::string>{});
          const std::string rip = keepsOldNames && *oldRip ? oldRip : "WHO.RIP";
          const std::string bbs = keepsOldNames && *oldBbs ? oldBbs : "WHO.BBS";
          EXPECT_EQ(files.snapshot(), (std::map<std::string, std::string>{
                                          {bbs, newContentsOf(kBbs, kLines)},
                                          {rip, newContentsOf(kRip, kLines)},
                                      }));
        }
      }
    }
  }
}

// A copy that cannot be told from the new file is kept and named.
TEST(BulletinReplacement, ACopyThatCannotBeComparedIsKept) {
  MemoryFileSystem files;
  files.addFile("who.rip", "old bulletin");
  files.addFile("who.bbs", "old WHO.BBS");
  files.failCall(FileCall::kSameFile, FileFailure::kDeviceFailure);
  ReplacementOutcome outcome = replaceFiles(files, kRipAndBbs, kLines);
  EXPECT_EQ(outcome.warnings,
            std::vector<std::string>{
                "voxmere: who.rip: Input/output error; not removed, as it may be WHO.RIP itself"});
  EXPECT_EQ(files.contents("who.rip"), "old bulletin");
  EXPECT_EQ(files.names(), (std::vector<std::string>{"WHO.BBS", "WHO.RIP", "who.rip"}));
}

using Snapshot = std::map<std::string, std::string>;

// Faults of every file call while the two files are replaced, WHO.RIP and
// then WHO.BBS: the first rename is the point of no return for both.

MemoryFileSystem folderWith(const OldFiles& old) {
  MemoryFileSystem files;
  files.addFile("Activity.001", "log");
  for (const auto& [name, bytes] : old.files) files.addFile(name, bytes);
  return files;
}

TEST(FaultMatrixForTwoFiles, EveryFailureBeforeTheFirstRenameLeavesTheFolderAsItWas) {
  const int lines = 5 * kLinesPerBlock;  // five blocks for each file, written in turn
  enum Kind { kGeneral, kCreate, kFlush, kListing };
  struct Site {
    const char* call;
    FileCall kind;
    int occurrence;
    Kind errors;
    const char* file;  // the file the error names
  } sites[] = {
      {"looking for copies of WHO.RIP", FileCall::kFindEntries, 1, kListing, kMemoryFolderPath},
      {"looking for copies of WHO.BBS", FileCall::kFindEntries, 2, kListing, kMemoryFolderPath},
      {"creating WHO.TMP", FileCall::kCreateNew, 1, kCreate, "WHO.RIP"},
      {"creating WHO.TMB", FileCall::kCreateNew, 2, kCreate, "WHO.BBS"},
      {"the first write of WHO.TMP", FileCall::kWrite, 1, kGeneral, "WHO.RIP"},
      {"the first write of WHO.TMB", FileCall::kWrite, 2, kGeneral, "WHO.BBS"},
      {"the last write of WHO.TMP", FileCall::kWrite, 9, kGeneral, "WHO.RIP"},
      {"the last write of WHO.TMB", FileCall::kWrite, 10, kGeneral, "WHO.BBS"},
      {"flushing WHO.TMP to disk", FileCall::kFlushToDisk, 1, kFlush, "WHO.RIP"},
      {"flushing WHO.TMB to disk", FileCall::kFlushToDisk, 2, kFlush, "WHO.BBS"},
      {"renaming WHO.TMP over WHO.RIP", FileCall::kRename, 1, kGeneral, "WHO.RIP"},
  };
  for (const Site& site : sites) {
    for (const ErrorsOf& errors : kErrors) {
      for (const OldFiles& old : kOldFiles) {
        SCOPED_TRACE(std::string(site.call) + ": " + std::string(fileFailureName(errors.failure)) +
                     ", " + old.what);
        MemoryFileSystem files = folderWith(old);
        const Snapshot before = files.snapshot();
        files.failCall(site.kind, errors.failure, site.occurrence);
        ReplacementOutcome outcome = replaceFiles(files, kRipAndBbs, lines);
        ASSERT_TRUE(outcome.error);
        int error = site.errors == kGeneral   ? errors.general
                    : site.errors == kCreate  ? errors.create
                    : site.errors == kListing ? errors.listing
                                              : 57;
        EXPECT_EQ(errorNumber(outcome.error->error), error);
        EXPECT_EQ(outcome.error->file, site.file);
        EXPECT_EQ(outcome.error->systemError, systemErrorOf(errors.failure));
        EXPECT_EQ(files.snapshot(), before) << "name for name, byte for byte";
        EXPECT_EQ(files.openHandles(), 0);
      }
    }
  }
}

TEST(FaultMatrixForTwoFiles, ADiskThatFillsNamesTheFileThatDidNotFit) {
  const int lines = 5 * kLinesPerBlock;
  struct Case {
    size_t room;
    const char* file;
  } cases[] = {
      {0, "WHO.RIP"}, {kChannelBufferSize, "WHO.BBS"}, {2 * 5 * kChannelBufferSize - 1, "WHO.BBS"}};
  for (const Case& c : cases) {
    for (const OldFiles& old : kOldFiles) {
      SCOPED_TRACE(std::to_string(c.room) + " bytes free, " + old.what);
      MemoryFileSystem files = folderWith(old);
      const Snapshot before = files.snapshot();
      files.setFreeSpace(c.room);
      ReplacementOutcome outcome = replaceFiles(files, kRipAndBbs, lines);
      ASSERT_TRUE(outcome.error);
      EXPECT_EQ(outcome.error->error, RunError::kDiskFull);
      EXPECT_EQ(outcome.error->file, c.file);
      EXPECT_EQ(files.snapshot(), before);
    }
  }
}

// Past the point of no return the run goes through: the new bulletin stands,
// the old WHO.BBS stays whole, and the line says why.
TEST(FaultMatrixForTwoFiles, ASecondRenameThatFailsLeavesTheNewWhoRipAndTheOldWhoBbs) {
  const int lines = 5 * kLinesPerBlock;
  for (const ErrorsOf& errors : kErrors) {
    for (const char* oldBbs : {"", "WHO.BBS", "who.bbs"}) {
      SCOPED_TRACE(std::string(fileFailureName(errors.failure)) + ", old WHO.BBS " + oldBbs);
      MemoryFileSystem files;
      files.addFile("who.rip", "old bulletin");
      if (*oldBbs) files.addFile(oldBbs, "old WHO.BBS");
      files.failCall(FileCall::kRename, errors.failure, 2);
      ReplacementOutcome outcome = replaceFiles(files, kRipAndBbs, lines);
      EXPECT_FALSE(outcome.error);
      // The line without its line end.
      const std::string line =
          errorLine("WHO.BBS", systemErrorOf(errors.failure), kRunFolder, "; not replaced");
      EXPECT_EQ(outcome.warnings, std::vector<std::string>{line.substr(0, line.size() - 1)});
      Snapshot expected = {{"WHO.RIP", newContentsOf(kTestRip, lines)}};
      if (*oldBbs) expected[oldBbs] = "old WHO.BBS";
      EXPECT_EQ(files.snapshot(), expected) << "no WHO.TMB, the old who.rip gone";
      EXPECT_EQ(files.openHandles(), 0);
    }
  }
  MemoryFileSystem files;
  files.addFile("WHO.BBS", "old WHO.BBS");
  files.failCall(FileCall::kRename, FileFailure::kAccessRefused, 2);
  files.failCall(FileCall::kRemoveEntry, FileFailure::kDeviceFailure, 3);  // after the stale ones
  ReplacementOutcome outcome = replaceFiles(files, kRipAndBbs, lines);
  EXPECT_EQ(outcome.warnings, (std::vector<std::string>{
                                  "voxmere: WHO.BBS: Permission denied; not replaced; make the "
                                  "folder /srv/bbs writable for this user, then run again",
                                  "voxmere: WHO.TMB: Input/output error; remove it by hand",
                              }));
  EXPECT_EQ(files.contents("WHO.BBS"), "old WHO.BBS");
  EXPECT_EQ(files.contents("WHO.RIP"), newContentsOf(kTestRip, lines));
}

// A signal before the first rename ends it with the folder as it was; one
// that comes after it, between the two renames or later, waits until both
// files are in place.
TEST(FaultMatrixForTwoFiles, ASignalAtEachStepOfTheReplacement) {
  const int lines = 5 * kLinesPerBlock;
  const SignalSite sites[] = {
      {"a write of WHO.TMP", FileCall::kWrite, 3, true},
      {"the last write of WHO.TMB", FileCall::kWrite, 10, true},
      {"flushing WHO.TMB to disk", FileCall::kFlushToDisk, 2, true},
      {"the first rename", FileCall::kRename, 1, false},
      {"the second rename", FileCall::kRename, 2, false},
      {"flushing the folder", FileCall::kFlushFolder, 1, false},
  };
  for (const SignalSite& site : sites) {
    const int exitCode = exitCodeWithTheSignalAt(site, [&](SignalAfterCall& signalled) {
      signalled.addFile("who.rip", "old bulletin");
      signalled.addFile("WHO.BBS", "old WHO.BBS");
      const Snapshot before = signalled.snapshot();
      ReplacementOutcome outcome = replaceFiles(signalled, kRipAndBbs, lines);
      const Snapshot after = {{"WHO.BBS", newContentsOf(kTestBbs, lines)},
                              {"WHO.RIP", newContentsOf(kTestRip, lines)}};
      bool right = site.beforeTheRename
                       ? outcome.signal == SIGTERM && signalled.snapshot() == before
                       : outcome.signal == 0 && !outcome.error && signalled.snapshot() == after &&
                             ProcessInterrupts().pending() == SIGTERM;
      return SignalledRun{right, outcome.signal == 0 ? 0 : 128 + outcome.signal};
    });
    EXPECT_EQ(exitCode, site.beforeTheRename ? 128 + SIGTERM : 0) << site.step;
  }
}

}  // namespace
}  // namespace voxmere
