#include "runtime/run_error.h"

#include <unistd.h>

#include <cstring>

#include "app/end_run.h"
#include "runtime/write_fully.h"

namespace voxmere {
namespace {

int lastError = 0;

struct Message {
  int number;
  const char* text;
};

constexpr Message kMessages[] = {
    {5, "Illegal function call"},
    {6, "Overflow"},
    {7, "Out of memory"},
    {14, "Out of string space"},
    {52, "Bad file name or number"},
    {53, "File not found"},
    {54, "Bad file mode"},
    {55, "File already open"},
    {57, "Device I/O error"},
    {61, "Disk full"},
    {62, "Input past end of file"},
    {67, "Too many files"},
    {70, "Permission denied"},
    {71, "Disk not ready"},
    {72, "Disk-media error"},
    {75, "Path/File access error"},
    {76, "Path not found"},
    {255, "Unprintable error"},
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

std::string_view runErrorMessage(int number) {
  for (const Message& message : kMessages) {
    if (message.number == number) return message.text;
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

void writeRunErrorReport(int fd, int number, ErrorPlace place) {
  ReportBuffer report;
  report.add("\r\n");
  report.add(runErrorMessage(number));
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

void raiseRunError(int number, SourcePlace where) {
  lastError = number;
  shutDownWindowsNow();
  writeRunErrorReport(STDOUT_FILENO, number, ErrorPlace::of(where));
  endRun(kExitRunError, true);
}

int lastRunError() { return lastError; }

}  // namespace voxmere
