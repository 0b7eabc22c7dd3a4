// The pages of one drawing as PNG files: which are written, under which
// names, and each one written whole or not at all.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "preview/pages/signal_hold.h"
#include "preview/raster/page_image.h"
#include "runtime/file_system.h"

namespace voxmere::preview {

// Without --all-pages, the pages written at most.
inline constexpr int kMostPagesByDefault = 100;

// `path` without the last extension of its last part: "dir/WHO.RIP" ->
// "dir/WHO"; a leading dot starts no extension.
std::string withoutExtension(std::string_view path);

// "dir/WHO.RIP", 3 -> "dir/WHO-3.png"; with `tag` "bbs", "dir/WHO-bbs-3.png".
std::string pageFileName(std::string_view named, int page, std::string_view tag = {});

struct PagePlan {
  std::string named;            // OUTPUT when given, else FILE
  std::string tag;              // after the stem of every page's name, when not empty
  std::optional<int> onlyPage;  // --page N
  bool exactName = false;       // the one page is named `named` itself
  bool allPages = false;        // no cap on the pages written
};

class PageFiles : public PageImageSink {
 public:
  // `drawn` is the input's handle, so that no page replaces the file being
  // drawn; `processId` makes the temporary names this run's own. The
  // pages' folder is listed here, once.
  PageFiles(FileSystem& files, SignalHold& signals, PagePlan plan, FileHandle drawn,
            long processId);

  // Only the page asked for, or the first 100 unless all are.
  bool wantsPage(int number) const override;
  bool wantsPagesFrom(int number) const override;
  // Page `number` has ended as `page`: written if the plan wants it, to a
  // temporary file beside its name (created anew, never through a link),
  // flushed to the disk and renamed over the name, all while signals wait.
  // An entry of that name that is a link, a folder, a FIFO or device, a
  // read-only file or the input is never replaced, whether it was there at
  // the start or came while the page was written (asked just before the
  // rename). False when the drawing may stop: the one page asked for is
  // written, or a page failed.
  bool pageEnds(const PageImage& page, int number) override;

  // "NAME: reason" for the page that failed; empty while none did.
  const std::string& error() const { return error_; }
  // "NAME.PID.tmp: reason; remove it by hand" for the failed page's
  // temporary file when it could not be removed; else empty.
  const std::string& leftBehind() const { return leftBehind_; }
  int written() const { return written_; }
  // The pages written, as "WHO-1.png", "WHO-1.png, WHO-2.png" or
  // "WHO-1.png ... WHO-3.png"; empty when none was.
  std::string writtenNames() const;
  // The files beside the pages named like them with a higher number than
  // the last one written (NAME-N.png), which are left as they are, as
  // "NAME-4.png, NAME-5.png: ..."; empty when there are none, and when only
  // one page was asked for.
  std::string olderPages() const;

 private:
  bool write(const PageImage& page, const std::string& path);
  std::string pathOf(int page) const;
  bool fail(const std::string& path, const std::string& reason);
  // The system's reason, and what to do where there is something to do.
  bool fail(const std::string& path, const FileError& error);
  // Writes `bytes` to a new temporary file and renames it to `path`.
  bool replace(const std::string& path, const std::string& bytes);

  FileSystem& files_;
  SignalHold& signals_;
  PagePlan plan_;
  FileHandle drawn_;
  long processId_;
  std::string folderPrefix_;                     // what goes before an entry's name
  std::map<std::string, EntryKind> beforehand_;  // the folder's entries at the start
  int written_ = 0;
  int firstWritten_ = 0;
  int lastWritten_ = 0;
  std::string error_;
  std::string leftBehind_;
};

}  // namespace voxmere::preview
