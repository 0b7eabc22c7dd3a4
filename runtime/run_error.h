// Numbered run-time errors: the one path by which a failure ends the run.
#pragma once

#include <cstdint>
#include <source_location>
#include <string_view>

namespace voxmere {

// The message for an error number; "Unprintable error" for one without.
std::string_view runErrorMessage(int number);

// Where an error was raised, as two 16-bit halves: a number for the source
// file and the line.
struct ErrorPlace {
  uint16_t file;
  uint16_t line;
  static ErrorPlace of(const std::source_location& where);
};

// Writes CR LF, the message, " in module QUIL     at address FFFF:LLLL",
// CR LF to `fd` with write(2), without allocating.
void writeRunErrorReport(int fd, int number, ErrorPlace place);

// Reports error `number` on standard output and ends the run with exit
// code 255 through endRun.
[[noreturn]] void raiseRunError(int number,
                                std::source_location where = std::source_location::current());

// The number of the last error raised (0 before any).
int lastRunError();

}  // namespace voxmere
