#include "runtime/file_channels.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <new>
#include <string>
#include <utility>

#include "runtime/byte_copy.h"
#include "runtime/byte_scan.h"
#include "runtime/run_error.h"

namespace voxmere {
namespace {

constexpr char kEndOfData = 0x1A;
constexpr int kNoByte = -1;

}  // namespace

RunError runErrorFor(FileFailure failure) {
  switch (failure) {
    case FileFailure::kNone:
    case FileFailure::kNotFound:
      return RunError::kFileNotFound;
    case FileFailure::kDirectoryNotFound:
      return RunError::kPathNotFound;
    case FileFailure::kNoFreeHandle:
    case FileFailure::kDirectoryFull:
      return RunError::kTooManyFiles;
    case FileFailure::kAccessRefused:
      return RunError::kPathFileAccessError;
    case FileFailure::kSharingViolation:
    case FileFailure::kWriteProtected:
      return RunError::kPermissionDenied;
    case FileFailure::kDriveNotReady:
      return RunError::kDiskNotReady;
    case FileFailure::kUnreadableMedium:
      return RunError::kDiskMediaError;
    case FileFailure::kDeviceFailure:
      return RunError::kDeviceIoError;
    case FileFailure::kOutOfMemory:
      return RunError::kOutOfMemory;
  }
  return RunError::kDeviceIoError;
}

std::string listingFailureReason(const FileError& error) {
  const std::string why = error.systemError != 0 ? std::strerror(error.systemError)
                                                 : std::string(fileFailureName(error.failure));
  return why + " while listing the folder";
}

void raiseListingFailure(FileSystem& files, const std::string& name, const FileError& error,
                         SourcePlace where) {
  RunError numbered = runErrorFor(error.failure);
  if (error.failure == FileFailure::kAccessRefused) numbered = RunError::kPermissionDenied;
  if (error.failure == FileFailure::kNotFound) numbered = RunError::kPathNotFound;
  throw RaisedRunError{numbered, ErrorPlace::of(where), error.systemError, files.folderPathOf(name),
                       listingFailureReason(error)};
}

namespace {

// Opening for input knows only a few failures; the rest is "File not found".
RunError errorForInputOpen(FileFailure failure) {
  switch (failure) {
    case FileFailure::kDirectoryNotFound:
      return RunError::kPathNotFound;
    case FileFailure::kNoFreeHandle:
      return RunError::kTooManyFiles;
    case FileFailure::kSharingViolation:
      return RunError::kPermissionDenied;
    case FileFailure::kAccessRefused:
      return RunError::kPathFileAccessError;
    case FileFailure::kOutOfMemory:
      return RunError::kOutOfMemory;
    default:
      return RunError::kFileNotFound;
  }
}

// Whether `byte` ends a run of ordinary line bytes: CR, LF, NUL or the
// end-of-data marker.
bool endsRun(char byte) {
  return byte == '\r' || byte == '\n' || byte == '\0' || byte == kEndOfData;
}

// How many bytes pass before one that ends a run. The scan stops at every
// byte up to the end-of-data marker, the highest of them: few others come
// in a line (a tab), and one test a chunk finds them all.
size_t ordinaryRun(const char* bytes, size_t size) {
  for (size_t at = 0;; ++at) {
    at += runOutside(bytes + at, size - at,
                     [](ByteChunk chunk) { return bytesBelow(chunk, kEndOfData + 1); });
    if (at == size || endsRun(bytes[at])) return at;
  }
}

// Gathers the bytes of one line up to the text limit; past it, only counts.
struct LineGatherer {
  Text& line;
  bool tooLong = false;
  void add(const char* bytes, size_t count) {
    if (tooLong) return;
    if (line.size() + count > static_cast<size_t>(kTextMax)) {
      tooLong = true;
      line.clear();
      return;
    }
    try {
      line.append(bytes, count);
    } catch (const std::bad_alloc&) {
      raiseRunError(RunError::kOutOfStringSpace);
    }
  }
};

}  // namespace

struct FileChannels::Channel {
  FileMode mode;
  std::string resolvedName;
  std::string namedInErrors;
  FileHandle handle;
  std::array<char, kChannelBufferSize> buffer;
  size_t position = 0;  // input: next byte; append: bytes waiting
  size_t filled = 0;    // input: bytes the last fill delivered
  bool dataLeft = true;
  // Input: the data ended at a 0x1A, which stands at `position` (until what
  // follows it is read), and whether in the last line read.
  bool endedAtMark = false;
  bool markInLastLine = false;
  std::optional<AfterEndOfData> afterMark;
};

FileChannels::FileChannels(FileSystem& files) : files_(files) {}

FileChannels::~FileChannels() {
  for (auto& channel : channels_) {
    if (channel) files_.close(channel->handle);
  }
}

inline FileChannels::Channel& FileChannels::openChannel(int number) {
  if (number < 1 || number > 255 || !channels_[number]) {
    raiseRunError(RunError::kBadFileNameOrNumber);
  }
  return *channels_[number];
}

void FileChannels::freeChannel(int number) {
  files_.close(channels_[number]->handle);
  channels_[number].reset();
}

// Writes the waiting bytes. A failure closes the channel before the error
// is raised, so the end of the run does not try the same write again.
void FileChannels::flushBuffer(int number) {
  Channel& channel = *channels_[number];
  if (channel.position == 0) return;
  size_t waiting = channel.position;
  channel.position = 0;
  FileResult<size_t> written = files_.write(channel.handle, channel.buffer.data(), waiting);
  if (!written.ok() || written.value < waiting) {
    const std::string file = channel.namedInErrors;
    freeChannel(number);
    if (written.ok()) {
      raiseFileError(RunError::kDiskFull, file,
                     written.error.systemError != 0 ? written.error.systemError : ENOSPC);
    }
    raiseFileError(runErrorFor(written.error.failure), file, written.error.systemError);
  }
}

// Fills the buffer when it is used up; false at the end of data.
bool FileChannels::fillBuffer(Channel& channel) {
  if (!channel.dataLeft) return false;
  if (channel.position < channel.filled) return true;
  FileResult<size_t> count =
      files_.read(channel.handle, channel.buffer.data(), channel.buffer.size());
  if (!count.ok()) {
    raiseFileError(runErrorFor(count.error.failure), channel.namedInErrors,
                   count.error.systemError);
  }
  channel.position = 0;
  channel.filled = count.value;
  if (count.value == 0) channel.dataLeft = false;
  return channel.dataLeft;
}

// The next byte that is not NUL, or kNoByte at the end of data. The byte
// got is the one just before `position` in the buffer, so stepping back one
// gives it back.
int FileChannels::getByte(Channel& channel) {
  for (;;) {
    if (!fillBuffer(channel)) return kNoByte;
    char byte = channel.buffer[channel.position];
    if (byte == kEndOfData) {
      channel.dataLeft = false;
      channel.endedAtMark = true;
      return kNoByte;
    }
    ++channel.position;
    if (byte != '\0') return static_cast<unsigned char>(byte);
  }
}

void FileChannels::openFile(std::string_view name, int number, FileMode mode,
                            std::string_view namedInErrors) {
  if (number < 1 || number > 255 || name.empty()) raiseRunError(RunError::kBadFileNameOrNumber);
  if (channels_[number]) raiseRunError(RunError::kFileAlreadyOpen);
  std::string resolved = asciiUpperCase(name);
  for (const auto& other : channels_) {
    if (other && other->resolvedName == resolved &&
        (mode == FileMode::kAppend || other->mode == FileMode::kAppend)) {
      raiseRunError(RunError::kFileAlreadyOpen);
    }
  }

  std::string shown(namedInErrors.empty() ? name : namedInErrors);
  // Made before the file is opened or created: memory that runs out leaves
  // nothing open and nothing new on the disk.
  auto channel = std::make_unique<Channel>();
  FileHandle handle;
  if (mode == FileMode::kInput) {
    FileResult<std::string> found = files_.findFile(std::string(name));
    if (found.error.failure == FileFailure::kNotFound) {
      raiseFileError(RunError::kFileNotFound, shown, found.error.systemError);
    }
    if (!found.ok()) raiseListingFailure(files_, std::string(name), found.error);
    if (namedInErrors.empty()) shown = found.value;
    FileResult<FileHandle> opened = files_.openForReading(found.value);
    if (!opened.ok()) {
      raiseFileError(errorForInputOpen(opened.error.failure), shown, opened.error.systemError);
    }
    handle = opened.value;
  } else {
    // A created file bears the upper-case form of its name.
    FileResult<FileHandle> created = files_.createNew(resolved);
    if (!created.ok()) {
      FileFailure failure = created.error.failure;
      raiseFileError(failure == FileFailure::kAccessRefused || failure == FileFailure::kNotFound
                         ? RunError::kPathFileAccessError
                         : runErrorFor(failure),
                     shown, created.error.systemError);
    }
    handle = created.value;
  }

  channel->mode = mode;
  channel->resolvedName = std::move(resolved);
  channel->namedInErrors = std::move(shown);
  channel->handle = handle;
  channels_[number] = std::move(channel);
}

const std::string& FileChannels::shownName(int number) { return openChannel(number).namedInErrors; }

std::optional<std::string_view> FileChannels::readLine(int number, Text& storage) {
  Channel& channel = openChannel(number);
  if (channel.mode != FileMode::kInput) raiseRunError(RunError::kInputPastEndOfFile);
  // Most lines lie whole in the buffer, followed by the byte after their end.
  if (channel.dataLeft && channel.position < channel.filled) {
    const char* start = channel.buffer.data() + channel.position;
    const size_t left = channel.filled - channel.position;
    const size_t count = ordinaryRun(start, left);
    if (count + 1 < left && count <= static_cast<size_t>(kTextMax)) {
      const char end = start[count];
      const char next = start[count + 1];
      if ((end == '\r' || end == '\n') && next != '\0') {
        channel.position += count + 1 + (next == (end == '\r' ? '\n' : '\r') ? 1 : 0);
        return std::string_view(start, count);
      }
    }
  }
  if (getByte(channel) == kNoByte) {
    raiseFileError(RunError::kInputPastEndOfFile, channel.namedInErrors, 0);
  }
  --channel.position;

  storage.clear();
  LineGatherer gathered{storage};
  while (fillBuffer(channel)) {
    // Ordinary bytes go over in runs straight from the buffer.
    const char* run = channel.buffer.data() + channel.position;
    const size_t count = ordinaryRun(run, channel.filled - channel.position);
    gathered.add(run, count);
    channel.position += count;
    if (channel.position == channel.filled) continue;
    const char byte = channel.buffer[channel.position];
    if (byte == kEndOfData) {
      channel.dataLeft = false;
      channel.endedAtMark = true;
      channel.markInLastLine = true;
      break;
    }
    ++channel.position;
    if (byte == '\0') continue;
    // CR LF and LF CR are one line end.
    int next = getByte(channel);
    if (next != kNoByte && next != (byte == '\r' ? '\n' : '\r')) --channel.position;
    break;
  }
  if (gathered.tooLong) return std::nullopt;
  return std::string_view(storage);
}

bool FileChannels::atEndOfFile(int number) {
  Channel& channel = openChannel(number);
  if (channel.mode != FileMode::kInput) raiseRunError(RunError::kBadFileMode);
  if (channel.dataLeft && channel.position < channel.filled) {
    const char byte = channel.buffer[channel.position];
    if (byte != '\0' && byte != kEndOfData) return false;
  }
  if (getByte(channel) == kNoByte) return true;
  --channel.position;
  return false;
}

std::optional<AfterEndOfData> FileChannels::afterEndOfData(int number,
                                                           const Interrupts& interrupts) {
  Channel& channel = openChannel(number);
  if (channel.mode != FileMode::kInput) raiseRunError(RunError::kBadFileMode);
  if (!channel.endedAtMark || channel.afterMark) return channel.afterMark;
  AfterEndOfData after{0, true, channel.markInLastLine};
  auto take = [&after](const char* bytes, size_t count) {
    after.bytes += static_cast<int64_t>(count);
    after.onlyPadding = after.onlyPadding && std::all_of(bytes, bytes + count, [](char byte) {
                          return byte == '\r' || byte == '\n' || byte == kEndOfData;
                        });
  };
  take(channel.buffer.data() + channel.position + 1, channel.filled - channel.position - 1);
  for (;;) {
    interrupts.stopIfInterrupted();
    FileResult<size_t> count =
        files_.read(channel.handle, channel.buffer.data(), channel.buffer.size());
    if (!count.ok()) {
      raiseFileError(runErrorFor(count.error.failure), channel.namedInErrors,
                     count.error.systemError);
    }
    if (count.value == 0) break;
    take(channel.buffer.data(), count.value);
  }
  channel.position = channel.filled = 0;
  channel.afterMark = after;
  return after;
}

// Whenever the buffer is full, it is written out and the rest goes on into
// the emptied buffer.
void FileChannels::put(int number, std::string_view bytes) {
  Channel& channel = *channels_[number];
  while (!bytes.empty()) {
    const size_t part = std::min(channel.buffer.size() - channel.position, bytes.size());
    std::memcpy(channel.buffer.data() + channel.position, bytes.data(), part);
    channel.position += part;
    bytes.remove_prefix(part);
    if (channel.position == channel.buffer.size()) flushBuffer(number);
  }
}

void FileChannels::writeLine(int number, std::string_view text) {
  Channel& channel = openChannel(number);
  if (channel.mode != FileMode::kAppend) raiseRunError(RunError::kBadFileMode);
  // Most lines fit in the room the buffer has left.
  if (text.size() + kLineEnd.size() < channel.buffer.size() - channel.position) {
    char* end = putBytes(channel.buffer.data() + channel.position, text);
    putBytes(end, kLineEnd);
    channel.position += text.size() + kLineEnd.size();
    return;
  }
  put(number, text);
  put(number, kLineEnd);
}

void FileChannels::writeLines(int number, std::string_view lines) {
  Channel& channel = openChannel(number);
  if (channel.mode != FileMode::kAppend) raiseRunError(RunError::kBadFileMode);
  put(number, lines);
}

void FileChannels::flushToDisk(int number) {
  Channel& channel = openChannel(number);
  if (channel.mode != FileMode::kAppend) raiseRunError(RunError::kBadFileMode);
  flushBuffer(number);
  if (FileError error = files_.flushToDisk(channel.handle); !error.ok()) {
    raiseFileError(RunError::kDeviceIoError, channel.namedInErrors, error.systemError);
  }
}

void FileChannels::closeFiles(std::initializer_list<int> numbers) {
  auto closeOne = [this](int number) {
    if (number < 1 || number > 255 || !channels_[number]) return;
    if (channels_[number]->mode == FileMode::kAppend) flushBuffer(number);
    freeChannel(number);
  };
  if (numbers.size() == 0) {
    for (int number = 1; number <= 255; ++number) closeOne(number);
  } else {
    for (int number : numbers) closeOne(number);
  }
}

void FileChannels::discardFile(int number) {
  if (number >= 1 && number <= 255 && channels_[number]) freeChannel(number);
}

FileResult<bool> FileChannels::sameFile(int number, const std::string& name) {
  return files_.sameFile(openChannel(number).handle, name);
}

}  // namespace voxmere
