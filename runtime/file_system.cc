#include "runtime/file_system.h"

#include <algorithm>

namespace voxmere {
namespace {

char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

}  // namespace

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return asciiLower(x) == asciiLower(y);
         });
}

std::string asciiUpperCase(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

std::string_view fileFailureName(FileFailure failure) {
  switch (failure) {
    case FileFailure::kNone:
      return "none";
    case FileFailure::kNotFound:
      return "not found";
    case FileFailure::kDirectoryNotFound:
      return "directory not found";
    case FileFailure::kNoFreeHandle:
      return "no free handle";
    case FileFailure::kDirectoryFull:
      return "directory full";
    case FileFailure::kAccessRefused:
      return "access refused";
    case FileFailure::kSharingViolation:
      return "sharing or lock violation";
    case FileFailure::kWriteProtected:
      return "write-protected medium";
    case FileFailure::kDriveNotReady:
      return "drive not ready";
    case FileFailure::kUnreadableMedium:
      return "unreadable medium";
    case FileFailure::kDeviceFailure:
      return "device failure";
    case FileFailure::kOutOfMemory:
      return "out of memory";
  }
  return "unknown";
}

std::optional<std::string> chooseDirectoryEntry(const std::vector<std::string>& entries,
                                                std::string_view wanted) {
  const std::string* best = nullptr;
  for (const std::string& entry : entries) {
    if (entry == wanted) return entry;
    if (equalsIgnoringAsciiCase(entry, wanted) && (best == nullptr || entry < *best)) {
      best = &entry;
    }
  }
  if (best == nullptr) return std::nullopt;
  return *best;
}

}  // namespace voxmere
