// Numbered run-time errors: the one path by which a failure ends the run.
#pragma once

#include <cstdint>
#if __has_include(<source_location>)  // libc++ 14 has none
#include <source_location>
#endif
#include <string>
#include <string_view>

namespace voxmere {

// Every numbered error the program raises, by its number.
enum class RunError : uint8_t {
  kIllegalFunctionCall = 5,
  kOverflow = 6,
  kOutOfMemory = 7,
  kOutOfStringSpace = 14,
  kBadFileNameOrNumber = 52,
  kFileNotFound = 53,
  kBadFileMode = 54,
  kFileAlreadyOpen = 55,
  kDeviceIoError = 57,
  kDiskFull = 61,
  kInputPastEndOfFile = 62,
  kTooManyFiles = 67,
  kPermissionDenied = 70,
  kDiskNotReady = 71,
  kDiskMediaError = 72,
  kPathFileAccessError = 75,
  kPathNotFound = 76,
  kUnprintableError = 255,
};

inline int errorNumber(RunError error) { return static_cast<int>(error); }

// The message for an error; "Unprintable error" for a number without one.
std::string_view runErrorMessage(RunError error);

#if defined(__cpp_lib_source_location)
using SourcePlace = std::source_location;
#else
// clang 14 has no std::source_location (its libc++ lacks the header; over
// libstdc++ it lacks the builtin); its builtins give the same two facts.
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

// Where an error was raised, as two 16-bit halves: a number for the source
// file and the line.
struct ErrorPlace {
  uint16_t file;
  uint16_t line;
  static ErrorPlace of(const SourcePlace& where);
  bool operator==(const ErrorPlace&) const = default;
};

// What raiseRunError throws; the run catches it in one place, reports it
// and ends.
struct RaisedRunError {
  RunError error;
  ErrorPlace place;
  int systemError = 0;  // the errno behind it, 0 when there is none
  std::string file;     // the file it concerns, as the sysop knows it; may be empty
  std::string reason;   // why, when the errno does not say it; may be empty
};

// Ends the run with error `error`. The failing operation leaves its own data
// as it must (a channel is closed, say) before it raises.
[[noreturn]] void raiseRunError(RunError error, SourcePlace where = SourcePlace::current());
// The same for a failure of the file `file`, with the system's errno.
[[noreturn]] void raiseFileError(RunError error, std::string_view file, int systemError,
                                 SourcePlace where = SourcePlace::current());
// The same for a failure that no errno describes, with its reason in words.
[[noreturn]] void raiseFileErrorWithReason(RunError error, std::string_view file,
                                           std::string_view reason,
                                           SourcePlace where = SourcePlace::current());

// Why the run failed: the reason it was raised with, else in the system's
// words, strerror of the errno, or a plain sentence for an error that has
// none.
std::string_view runErrorReason(const RaisedRunError& raised);

// Writes CR LF, the message, " in module QUIL     at address FFFF:LLLL",
// CR LF to `fd` with write(2), without allocating.
void writeRunErrorReport(int fd, RunError error, ErrorPlace place);

}  // namespace voxmere
