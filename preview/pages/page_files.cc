#include "preview/pages/page_files.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

#include "preview/pages/png_writer.h"
#include "runtime/system_error_advice.h"

namespace voxmere::preview {
namespace {

// How many temporary names a page tries before it gives up: others are
// left by runs of the same process id (killed, or on another machine).
constexpr int kTemporaryNames = 10;
// The older pages named in the line at most; the rest are counted.
constexpr size_t kOlderPagesNamed = 10;

// The folder of `path` to list ("." when it has none), and what goes before
// an entry's name to reach it.
std::pair<std::string, std::string> folderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {".", ""};
  return {slash == 0 ? "/" : path.substr(0, slash), path.substr(0, slash + 1)};
}

std::string lastPart(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Why the entry `path` of this kind is never replaced by a page, and what
// to do; nothing for an ordinary writable file.
std::optional<std::string> refusalOf(EntryKind kind, const std::string& path) {
  constexpr std::string_view kOtherName = ", or name the pages after another OUTPUT";
  switch (kind) {
    case EntryKind::kLink:
      return "is a symbolic link, not replaced; remove it" + std::string(kOtherName);
    case EntryKind::kDirectory:
      return "is a folder, not replaced; remove or rename it" + std::string(kOtherName);
    case EntryKind::kOther:
      return "is a FIFO or a device, not replaced; remove it" + std::string(kOtherName);
    case EntryKind::kReadOnlyFile:
      return "is read-only, not replaced; make it writable (chmod u+w " + path + ") or remove it";
    case EntryKind::kFile:
      break;
  }
  return std::nullopt;
}

// N of "STEM-N.png" (N without a leading zero), or nothing.
std::optional<long long> pageNumberOf(const std::string& name, const std::string& stem) {
  if (!name.starts_with(stem + "-") || !name.ends_with(".png")) return std::nullopt;
  std::string digits = name.substr(stem.size() + 1, name.size() - stem.size() - 5);
  if (digits.empty() || digits[0] == '0' || digits.size() > 18 ||
      !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  return std::stoll(digits);
}

}  // namespace

std::string withoutExtension(std::string_view path) {
  size_t slash = path.rfind('/');
  size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
  size_t dot = path.rfind('.');
  if (dot == std::string_view::npos || dot <= nameStart) return std::string(path);
  return std::string(path.substr(0, dot));
}

std::string pageFileName(std::string_view named, int page, std::string_view tag) {
  std::string stem = withoutExtension(named);
  if (!tag.empty()) stem += "-" + std::string(tag);
  return stem + "-" + std::to_string(page) + ".png";
}

std::string PageFiles::pathOf(int page) const {
  return plan_.exactName ? plan_.named : pageFileName(plan_.named, page, plan_.tag);
}

PageFiles::PageFiles(FileSystem& files, SignalHold& signals, PagePlan plan, FileHandle drawn,
                     long processId)
    : files_(files),
      signals_(signals),
      plan_(std::move(plan)),
      drawn_(drawn),
      processId_(processId) {
  auto [folder, prefix] = folderOf(pathOf(1));
  folderPrefix_ = prefix;
  // A folder that cannot be listed leaves nothing to refuse ahead: the
  // rename never goes through a link, and fails on a folder.
  FileResult<std::vector<DirectoryEntry>> listed = files_.listFolder(folder);
  for (const DirectoryEntry& entry : listed.value) beforehand_[entry.name] = entry.kind;
}

bool PageFiles::wantsPage(int number) const {
  if (plan_.onlyPage) return number == *plan_.onlyPage;
  return plan_.allPages || number <= kMostPagesByDefault;
}

bool PageFiles::wantsPagesFrom(int number) const {
  if (plan_.onlyPage) return number <= *plan_.onlyPage;
  return plan_.allPages || number <= kMostPagesByDefault;
}

bool PageFiles::pageEnds(const PageImage& page, int number) {
  if (!wantsPage(number)) return true;
  if (!write(page, pathOf(number))) return false;
  if (firstWritten_ == 0) firstWritten_ = number;
  lastWritten_ = number;
  return !plan_.onlyPage;  // the one page asked for is done
}

bool PageFiles::fail(const std::string& path, const std::string& reason) {
  error_ = path + ": " + reason;
  return false;
}

bool PageFiles::fail(const std::string& path, const FileError& error) {
  if (error.systemError == 0) return fail(path, std::string(fileFailureName(error.failure)));
  return fail(path, std::strerror(error.systemError) +
                        afterTheReason(error.systemError, false, files_.folderPathOf(path)));
}

bool PageFiles::write(const PageImage& page, const std::string& path) {
  // Refused ahead, before the page is encoded, as the folder was at the
  // start; replace() asks again just before the rename.
  if (auto found = beforehand_.find(lastPart(path)); found != beforehand_.end()) {
    if (std::optional<std::string> refusal = refusalOf(found->second, path)) {
      return fail(path, *refusal);
    }
  }
  if (FileResult<bool> same = files_.sameFile(drawn_, path); same.ok() && same.value) {
    return fail(path, "is the file being drawn; name the pages after another OUTPUT");
  }
  std::string bytes = encodePng(page);
  if (bytes.empty()) return fail(path, FileError{FileFailure::kDeviceFailure, ENOMEM});
  signals_.hold();
  bool replaced = replace(path, bytes);
  signals_.release();
  if (replaced) ++written_;
  return replaced;
}

bool PageFiles::replace(const std::string& path, const std::string& bytes) {
  std::string temporary;
  FileResult<FileHandle> created;
  for (int attempt = 1; attempt <= kTemporaryNames; ++attempt) {
    temporary = path + "." + std::to_string(processId_) +
                (attempt == 1 ? "" : "-" + std::to_string(attempt)) + ".tmp";
    created = files_.createNew(temporary);
    if (created.ok() || created.error.systemError != EEXIST) break;
  }
  if (!created.ok()) return fail(path, created.error);

  FileError error;
  FileResult<size_t> wrote = files_.write(created.value, bytes.data(), bytes.size());
  if (!wrote.ok()) {
    error = wrote.error;
  } else if (wrote.value < bytes.size()) {
    error = {FileFailure::kDirectoryFull,
             wrote.error.systemError ? wrote.error.systemError : ENOSPC};
  } else {
    error = files_.flushToDisk(created.value);
  }
  files_.close(created.value);
  // What took the page's name while it was written is refused as one there
  // from the start.
  std::optional<std::string> refusal;
  if (error.ok()) {
    FileResult<std::optional<EntryKind>> now = files_.entryKind(path);
    if (!now.ok()) {
      error = now.error;
    } else if (now.value) {
      refusal = refusalOf(*now.value, path);
    }
  }
  if (error.ok() && !refusal) error = files_.rename(temporary, path);
  if (!error.ok() || refusal) {
    const FileError removal = files_.removeEntry(temporary);
    if (!removal.ok() && removal.failure != FileFailure::kNotFound) {
      leftBehind_ = temporary + ": " + std::strerror(removal.systemError) + "; remove it by hand";
    }
    return refusal ? fail(path, *refusal) : fail(path, error);
  }
  return true;
}

std::string PageFiles::writtenNames() const {
  if (firstWritten_ == 0) return "";
  std::string names = pathOf(firstWritten_);
  if (lastWritten_ == firstWritten_ + 1) names += ", " + pathOf(lastWritten_);
  if (lastWritten_ > firstWritten_ + 1) names += " ... " + pathOf(lastWritten_);
  return names;
}

std::string PageFiles::olderPages() const {
  if (plan_.onlyPage) return "";
  std::string stem = lastPart(withoutExtension(plan_.named));
  if (!plan_.tag.empty()) stem += "-" + plan_.tag;
  std::vector<std::pair<long long, std::string>> older;
  for (const auto& [name, kind] : beforehand_) {
    std::optional<long long> number = pageNumberOf(name, stem);
    if (number && *number > lastWritten_) older.emplace_back(*number, folderPrefix_ + name);
  }
  if (older.empty()) return "";
  std::sort(older.begin(), older.end());
  std::string line;
  for (size_t i = 0; i < older.size() && i < kOlderPagesNamed; ++i) {
    line += (i == 0 ? "" : ", ") + older[i].second;
  }
  if (older.size() > kOlderPagesNamed) {
    line += " and " + std::to_string(older.size() - kOlderPagesNamed) + " more";
  }
  std::string last = pathOf(lastWritten_);
  return line + ": older pages past this drawing's last (" + lastPart(last) +
         "), left as they are; remove them if they are not wanted";
}

}  // namespace voxmere::preview
