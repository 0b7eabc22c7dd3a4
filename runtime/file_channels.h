// Numbered text-file channels: lines in, lines out, through 512-byte buffers.
#pragma once

#include <array>
#include <initializer_list>
#include <memory>
#include <string_view>

#include "runtime/file_system.h"
#include "runtime/text.h"

namespace voxmere {

enum class FileMode { kInput, kAppend };

inline constexpr size_t kChannelBufferSize = 512;

// The open channels of one run, 1 to 255, over one file system. Every
// failure is a run-time error.
class FileChannels {
 public:
  explicit FileChannels(FileSystem& files);
  // Closes what is still open without writing out its buffer: the end of the
  // run writes out first (closeFiles), so only a failed write is dropped.
  ~FileChannels();
  FileChannels(const FileChannels&) = delete;
  FileChannels& operator=(const FileChannels&) = delete;

  // Opens `name` (letter case not significant; a created file gets the
  // upper-case name) on channel 1..255.
  void openFile(std::string_view name, int channel, FileMode mode);

  // The next line without its terminator, into `line` (its storage is
  // reused): a CR ends it (unless it directly follows an LF gathered into
  // the line) and one LF after that CR is consumed; NUL bytes are dropped;
  // the first 0x1A ends the data.
  void readLine(int channel, Text& line);
  bool atEndOfFile(int channel);

  // The text's bytes, then CR LF.
  void writeLine(int channel, std::string_view text);

  // Writes out and closes the listed channels; an empty list closes all.
  void closeFiles(std::initializer_list<int> channels = {});

 private:
  struct Channel;
  Channel& openChannel(int number);
  void freeChannel(int number);
  void flushBuffer(int number);
  bool fillBuffer(Channel& channel);
  int getByte(Channel& channel);
  FileResult<int64_t> appendPosition(FileHandle handle);
  FileHandle openForAppend(std::string_view name, const std::string& createdName);

  FileSystem& files_;
  std::array<std::unique_ptr<Channel>, 256> channels_;
};

}  // namespace voxmere
