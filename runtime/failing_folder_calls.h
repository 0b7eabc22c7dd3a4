// The real file system's folder calls with one of them made to fail, for
// the tests of what a listing that fails part-way does.
#pragma once

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "runtime/posix_file_system.h"

namespace voxmere {

class FailingFolderCalls final : public FolderCalls {
 public:
  enum class Call { kNone, kOpen, kRead, kStatus };
  // Which call fails, in the `listing`-th folder opened (from 1), and with
  // which errno: the opening, the read after `entriesRead` entries ("." and
  // ".." among them), or the status of the entry named `entry`.
  struct Plan {
    Call call = Call::kNone;
    int listing = 1;
    int entriesRead = 0;
    std::string entry = {};
    int error = EIO;
    // "reading after 3 entries of listing 2: Input/output error"
    std::string what() const {
      std::string step = "nothing";
      if (call == Call::kOpen) step = "opening";
      if (call == Call::kRead) step = "reading after " + std::to_string(entriesRead) + " entries";
      if (call == Call::kStatus) step = "the status of " + entry;
      return step + " of listing " + std::to_string(listing) + ": " + std::strerror(error);
    }
  };

  FailingFolderCalls() = default;
  explicit FailingFolderCalls(Plan plan) : plan_(std::move(plan)) {}

  DIR* openFolder(const char* path) override {
    ++opened_;
    read_ = 0;
    if (due(Call::kOpen)) return failNull<DIR>();
    return FolderCalls::openFolder(path);
  }
  const dirent* nextEntry(DIR* folder) override {
    if (due(Call::kRead) && read_ == plan_.entriesRead) return failNull<const dirent>();
    ++read_;
    return FolderCalls::nextEntry(folder);
  }
  int status(const char* path, struct stat* status, bool followLink) override {
    std::string_view name = path;
    if (size_t slash = name.rfind('/'); slash != std::string_view::npos)
      name.remove_prefix(slash + 1);
    if (due(Call::kStatus) && name == plan_.entry) {
      failed_ = true;
      errno = plan_.error;
      return -1;
    }
    return FolderCalls::status(path, status, followLink);
  }

  // Whether the planned failure came.
  bool failed() const { return failed_; }
  // How many folders were opened.
  int listings() const { return opened_; }

 private:
  bool due(Call call) const { return plan_.call == call && opened_ == plan_.listing && !failed_; }
  template <typename T>
  T* failNull() {
    failed_ = true;
    errno = plan_.error;
    return nullptr;
  }

  Plan plan_;
  int opened_ = 0;
  int read_ = 0;
  bool failed_ = false;
};

}  // namespace voxmere
