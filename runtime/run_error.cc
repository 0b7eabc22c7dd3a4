#include "runtime/run_error.h"

#include <cerrno>
#include <cstring>

#include "runtime/write_fully.h"

namespace voxmere {
namespace {

struct Message {
  RunError error;
  const char* text;
};

constexpr Message kMessages[] = {
    {RunError::kIllegalFunctionCall, "Illegal function call"},
    {RunError::kOverflow, "Overflow"},
    {RunError::kOutOfMemory, "Out of memory"},
    {RunError::kOutOfStringSpace, "Out of string space"},
    {RunError::kBadFileNameOrNumber, "Bad file name or number"},
    {RunError::kFileNotFound, "File not found"},
    {RunError::kBadFileMode, "Bad file mode"},
    {RunError::kFileAlreadyOpen, "File already open"},
    {RunError::kDeviceIoError, "Device I/O error"},
    {RunError::kDiskFull, "Disk full"},
    {RunError::kInputPastEndOfFile, "Input past end of file"},
    {RunError::kTooManyFiles, "Too many files"},
    {RunError::kPermissionDenied, "Permission denied"},
    {RunError::kDiskNotReady, "Disk not ready"},
    {RunError::kDiskMediaError, "Disk-media error"},
    {RunError::kPathFileAccessError, "Path/File access error"},
    {RunError::kPathNotFound, "Path not found"},
    {RunError::kUnprintableError, "Unprintable error"},
};

// Appends to a fixed buffer: the report must not allocate.
struct ReportBuffer {
  char bytes[128];
  size_t size = 0;
  void add(std::string_view text) {
    size_t room = sizeof bytes - size;
    size_t count = text.size() < room ? text.size() : room;
    std::memcpy(bytes + size, text.data(), count);
    size += count;
  }
  void addHex(uint16_t value) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    char hex[4];
    for (int i = 3; i >= 0; --i, value >>= 4) hex[i] = kDigits[value & 0xF];
    add(std::string_view(hex, 4));
  }
};

}  // namespace

std::string_view runErrorMessage(RunError error) {
  for (const Message& message : kMessages) {
    if (message.error == error) return message.text;
  }
  return "Unprintable error";
}

ErrorPlace ErrorPlace::of(const SourcePlace& where) {
  // The source file's base name, hashed (FNV-1a folded to 16 bits), so the
  // number stays the same wherever the tree was built.
  std::string_view path = where.file_name();
  if (size_t slash = path.rfind('/'); slash != std::string_view::npos)
    path.remove_prefix(slash + 1);
  uint32_t hash = 2166136261u;
  for (unsigned char c : path) hash = (hash ^ c) * 16777619u;
  uint32_t line = where.line();
  return {static_cast<uint16_t>((hash >> 16) ^ (hash & 0xFFFF)),
          static_cast<uint16_t>(line > 0xFFFF ? 0xFFFF : line)};
}

void raiseRunError(RunError error, SourcePlace where) {
  throw RaisedRunError{error, ErrorPlace::of(where), 0, {}, {}};
}

void raiseFileError(RunError error, std::string_view file, int systemError, SourcePlace where) {
  throw RaisedRunError{error, ErrorPlace::of(where), systemError, std::string(file), {}};
}

void raiseFileErrorWithReason(RunError error, std::string_view file, std::string_view reason,
                              SourcePlace where) {
  throw RaisedRunError{error, ErrorPlace::of(where), 0, std::string(file), std::string(reason)};
}

std::string_view runErrorReason(const RaisedRunError& raised) {
  if (!raised.reason.empty()) return raised.reason;
  if (raised.systemError != 0) return std::strerror(raised.systemError);
  switch (raised.error) {
    case RunError::kIllegalFunctionCall:
      return "a text longer than 32,767 bytes";
    case RunError::kOverflow:
      return "a number out of range";
    case RunError::kOutOfMemory:
    case RunError::kOutOfStringSpace:
      return std::strerror(ENOMEM);
    case RunError::kDiskFull:
      return std::strerror(ENOSPC);
    case RunError::kInputPastEndOfFile:
      return "nothing left to read";
    default:
      return runErrorMessage(raised.error);
  }
}

void writeRunErrorReport(int fd, RunError error, ErrorPlace place) {
  ReportBuffer report;
  report.add("\r\n");
  report.add(runErrorMessage(error));
  report.add(" in ");
  report.add("module ");
  report.add("QUIL    ");
  report.add(" at address ");
  report.addHex(place.file);
  report.add(":");
  report.addHex(place.line);
  report.add("\r\n");
  writeFully(fd, std::string_view(report.bytes, report.size));
}

}  // namespace voxmere
