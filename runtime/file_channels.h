// Numbered text-file channels: lines in, lines out, through 64 KiB buffers.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/file_system.h"
#include "runtime/interrupt.h"
#include "runtime/run_error.h"
#include "runtime/text.h"

namespace voxmere {

// `kAppend` writes a new file: the name must not exist yet, and nothing but
// the file this channel created is ever written.
enum class FileMode { kInput, kAppend };

// Each channel reads and writes the file in blocks of this size: the log is
// read and the bulletin written at the disk's pace.
inline constexpr size_t kChannelBufferSize = 64 * 1024;

// What writeLine puts after each line.
inline constexpr std::string_view kLineEnd = "\r\n";

// What follows the 0x1A byte that ended the data of a file read.
struct AfterEndOfData {
  int64_t bytes;     // every byte after the 0x1A, to the file's end
  bool onlyPadding;  // all of them CR, LF or 0x1A: how DOS ends a text file
  // Whether the 0x1A stands in the last line read, after its bytes, rather
  // than at the start of the line after it.
  bool inLastLineRead;
  bool operator==(const AfterEndOfData&) const = default;
};

// The run-time error for a failed file call: a read, a write, a creation.
RunError runErrorFor(FileFailure failure);

// Why the listing of a folder failed: "Input/output error while listing
// the folder".
std::string listingFailureReason(const FileError& error);

// Ends the run for a listing of the folder that holds `name` that failed
// with `error`, naming the folder by its full path. The error is as for
// any other file call, but a listing refused is "Permission denied" and a
// folder gone "Path not found".
[[noreturn]] void raiseListingFailure(FileSystem& files, const std::string& name,
                                      const FileError& error,
                                      SourcePlace where = SourcePlace::current());

// The open channels of one run, 1 to 255, over one file system. Every
// failure is a run-time error that names the file.
class FileChannels {
 public:
  explicit FileChannels(FileSystem& files);
  // Closes what is still open without writing it out.
  ~FileChannels();
  FileChannels(const FileChannels&) = delete;
  FileChannels& operator=(const FileChannels&) = delete;

  // Opens `name` on channel `number` (1..255): for input the file found for it (letter
  // case not significant), for append a new file of exactly that name.
  // Errors name the file as found, or as `namedInErrors` when it is given.
  void openFile(std::string_view name, int number, FileMode mode,
                std::string_view namedInErrors = {});

  // The next line without its line end. CR, LF, CR LF and LF CR each end a
  // line; NUL bytes are dropped wherever they stand; the first 0x1A ends the
  // data. A line of more than 32,767 bytes is skipped to its end without
  // being kept: nothing. The line is a view of the channel's buffer, or of
  // `storage` (its storage reused) where it had to be gathered; it is valid
  // until the channel is used again.
  std::optional<std::string_view> readLine(int number, Text& storage);
  bool atEndOfFile(int number);
  // Once the channel is at its end: nothing when the file ended, else what
  // follows the 0x1A that ended its data, read to the file's end, asking
  // `interrupts` before each block (a signal stops a long read).
  std::optional<AfterEndOfData> afterEndOfData(int number, const Interrupts& interrupts);
  // The name the channel's file goes by in errors: for input the name found
  // on disk unless another was given.
  const std::string& shownName(int number);

  // The text's bytes, then CR LF.
  void writeLine(int number, std::string_view text);
  // Lines that end in CR LF already, written as writeLine would write them
  // one by one.
  void writeLines(int number, std::string_view lines);
  // Writes out what is buffered and has the file's bytes put on the disk.
  void flushToDisk(int number);

  // Writes out and closes the listed channels; an empty list closes all.
  void closeFiles(std::initializer_list<int> numbers = {});
  // Closes the channel without writing out what it holds.
  void discardFile(int number);
  // Whether the entry `name` is the very file open on channel `number`.
  FileResult<bool> sameFile(int number, const std::string& name);

 private:
  struct Channel;
  Channel& openChannel(int number);
  void freeChannel(int number);
  void flushBuffer(int number);
  void put(int number, std::string_view bytes);
  bool fillBuffer(Channel& channel);
  int getByte(Channel& channel);

  FileSystem& files_;
  std::array<std::unique_ptr<Channel>, 256> channels_;
};

}  // namespace voxmere
