// Numbered run-time errors: the one path by which a failure ends the run.
#pragma once

#include <cstdint>
#include <source_location>
#include <string_view>

namespace voxmere {

#if defined(__cpp_lib_source_location)
using SourcePlace = std::source_location;
#else
// clang 14 over libstdc++ has no std::source_location; its builtins give the
// same two facts.
struct SourcePlace {
  static constexpr SourcePlace current(const char* file = __builtin_FILE(),
                                       unsigned line = __builtin_LINE()) {
    return {file, line};
  }
  constexpr const char* file_name() const { return file; }
  constexpr unsigned line() const { return lineNumber; }
  const char* file;
  unsigned lineNumber;
};
#endif

// The message for an error number; "Unprintable error" for one without.
std::string_view runErrorMessage(int number);

// Where an error was raised, as two 16-bit halves: a number for the source
// file and the line.
struct ErrorPlace {
  uint16_t file;
  uint16_t line;
  static ErrorPlace of(const SourcePlace& where);
};

// Writes CR LF, the message, " in module QUIL     at address FFFF:LLLL",
// CR LF to `fd` with write(2), without allocating.
void writeRunErrorReport(int fd, int number, ErrorPlace place);

// Reports error `number` on standard output and ends the run with exit
// code 255 through endRun.
[[noreturn]] void raiseRunError(int number, SourcePlace where = SourcePlace::current());

// The number of the last error raised (0 before any).
int lastRunError();

}  // namespace voxmere
