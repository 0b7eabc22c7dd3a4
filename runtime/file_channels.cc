#include "runtime/file_channels.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <utility>

#include "runtime/byte_scan.h"
#include "runtime/run_error.h"

namespace voxmere {
namespace {

constexpr char kEndOfData = 0x1A;
constexpr int kNoByte = -1;
constexpr int64_t kAppendTailSearch = 128;

// The error for a failed read, write or open for append.
RunError errorForFailure(FileFailure failure) {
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
  }
  return RunError::kDeviceIoError;
}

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
    default:
      return RunError::kFileNotFound;
  }
}

std::string upperCase(std::string_view name) {
  std::string upper(name);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  return upper;
}

// How many bytes pass before one that ends a run of ordinary line bytes:
// CR, LF, NUL or the end-of-data marker.
size_t ordinaryRun(const char* bytes, size_t size) {
  return runOutside(bytes, size, [](ByteChunk chunk) {
    return bytesEqual(chunk, '\r') | bytesEqual(chunk, '\n') | bytesEqual(chunk, 0) |
           bytesEqual(chunk, kEndOfData);
  });
}

void addToLine(Text& line, const char* bytes, size_t count) {
  if (line.size() + count > static_cast<size_t>(kTextMax)) {
    raiseRunError(RunError::kIllegalFunctionCall);
  }
  line.append(bytes, count);
}

}  // namespace

struct FileChannels::Channel {
  FileMode mode;
  std::string resolvedName;
  FileHandle handle;
  std::array<char, kChannelBufferSize> buffer;
  size_t position = 0;  // input: next byte; append: bytes waiting
  size_t filled = 0;    // input: bytes the last fill delivered
  bool dataLeft = true;
  int pushedBack = kNoByte;
};

FileChannels::FileChannels(FileSystem& files) : files_(files) {}

FileChannels::~FileChannels() {
  for (auto& channel : channels_) {
    if (channel) files_.close(channel->handle);
  }
}

FileChannels::Channel& FileChannels::openChannel(int number) {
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
    freeChannel(number);
    raiseRunError(written.ok() ? RunError::kDiskFull : errorForFailure(written.failure));
  }
}

// Fills the buffer when it is used up; false at the end of data.
bool FileChannels::fillBuffer(Channel& channel) {
  if (!channel.dataLeft) return false;
  if (channel.position < channel.filled) return true;
  FileResult<size_t> count =
      files_.read(channel.handle, channel.buffer.data(), channel.buffer.size());
  if (!count.ok()) raiseRunError(errorForFailure(count.failure));
  channel.position = 0;
  channel.filled = count.value;
  if (count.value == 0) channel.dataLeft = false;
  return channel.dataLeft;
}

int FileChannels::getByte(Channel& channel) {
  if (channel.pushedBack != kNoByte) return std::exchange(channel.pushedBack, kNoByte);
  if (!fillBuffer(channel)) return kNoByte;
  char byte = channel.buffer[channel.position];
  if (byte == kEndOfData) {
    channel.dataLeft = false;
    return kNoByte;
  }
  ++channel.position;
  return static_cast<unsigned char>(byte);
}

// Where appending starts: the first 0x1A among the last 128 bytes, else the end.
FileResult<int64_t> FileChannels::appendPosition(FileHandle handle) {
  FileResult<int64_t> size = files_.size(handle);
  if (!size.ok() || size.value == 0) return size;
  int64_t start = std::max<int64_t>(0, size.value - kAppendTailSearch);
  if (FileFailure failure = files_.seek(handle, start); failure != FileFailure::kNone) {
    return {0, failure};
  }
  char tail[kAppendTailSearch];
  size_t wanted = static_cast<size_t>(size.value - start);
  size_t got = 0;
  while (got < wanted) {
    FileResult<size_t> count = files_.read(handle, tail + got, wanted - got);
    if (!count.ok()) return {0, count.failure};
    if (count.value == 0) break;
    got += count.value;
  }
  const char* marker = static_cast<const char*>(std::memchr(tail, kEndOfData, got));
  return {marker ? start + (marker - tail) : start + static_cast<int64_t>(got), FileFailure::kNone};
}

FileHandle FileChannels::openForAppend(std::string_view name, const std::string& createdName) {
  FileResult<std::string> found = files_.findFile(std::string(name));
  std::string diskName = found.value;
  if (!found.ok()) {
    if (found.failure != FileFailure::kNotFound) raiseRunError(errorForFailure(found.failure));
    FileResult<FileHandle> created = files_.create(createdName);
    if (!created.ok()) {
      raiseRunError(created.failure == FileFailure::kAccessRefused ||
                            created.failure == FileFailure::kNotFound
                        ? RunError::kPathFileAccessError
                        : errorForFailure(created.failure));
    }
    files_.close(created.value);
    diskName = createdName;
  }
  FileResult<FileHandle> opened = files_.openForReadingAndWriting(diskName);
  if (!opened.ok()) raiseRunError(errorForFailure(opened.failure));

  FileResult<int64_t> position = appendPosition(opened.value);
  FileFailure failure =
      position.ok() ? files_.seek(opened.value, position.value) : position.failure;
  if (failure != FileFailure::kNone) {
    files_.close(opened.value);
    raiseRunError(errorForFailure(failure));
  }
  return opened.value;
}

void FileChannels::openFile(std::string_view name, int number, FileMode mode) {
  if (number < 1 || number > 255 || name.empty()) raiseRunError(RunError::kBadFileNameOrNumber);
  if (channels_[number]) raiseRunError(RunError::kFileAlreadyOpen);
  std::string resolved = upperCase(name);
  for (const auto& other : channels_) {
    if (other && other->resolvedName == resolved &&
        (mode == FileMode::kAppend || other->mode == FileMode::kAppend)) {
      raiseRunError(RunError::kFileAlreadyOpen);
    }
  }

  FileHandle handle;
  if (mode == FileMode::kInput) {
    FileResult<std::string> found = files_.findFile(std::string(name));
    if (!found.ok()) raiseRunError(errorForInputOpen(found.failure));
    FileResult<FileHandle> opened = files_.openForReading(found.value);
    if (!opened.ok()) raiseRunError(errorForInputOpen(opened.failure));
    handle = opened.value;
  } else {
    handle = openForAppend(name, resolved);
  }

  auto channel = std::make_unique<Channel>();
  channel->mode = mode;
  channel->resolvedName = std::move(resolved);
  channel->handle = handle;
  channels_[number] = std::move(channel);
}

void FileChannels::readLine(int number, Text& line) {
  Channel& channel = openChannel(number);
  if (channel.mode != FileMode::kInput) raiseRunError(RunError::kInputPastEndOfFile);
  int first = getByte(channel);
  if (first == kNoByte) raiseRunError(RunError::kInputPastEndOfFile);
  channel.pushedBack = first;

  line.clear();
  bool lastGatheredWasLf = false;
  for (;;) {
    // Ordinary bytes go over in runs straight from the buffer.
    if (channel.pushedBack == kNoByte && fillBuffer(channel)) {
      const char* run = channel.buffer.data() + channel.position;
      const char* end = channel.buffer.data() + channel.filled;
      const char* stop = run + ordinaryRun(run, static_cast<size_t>(end - run));
      if (stop != run) {
        addToLine(line, run, static_cast<size_t>(stop - run));
        channel.position += static_cast<size_t>(stop - run);
        lastGatheredWasLf = false;
        continue;
      }
    }
    int byte = getByte(channel);
    if (byte == kNoByte) return;
    if (byte == '\r' && !lastGatheredWasLf) break;
    if (byte == '\0') continue;
    char gathered = static_cast<char>(byte);
    addToLine(line, &gathered, 1);
    lastGatheredWasLf = byte == '\n';
  }
  int next = getByte(channel);
  if (next != kNoByte && next != '\n') channel.pushedBack = next;
}

bool FileChannels::atEndOfFile(int number) {
  Channel& channel = openChannel(number);
  if (channel.mode != FileMode::kInput) raiseRunError(RunError::kBadFileMode);
  int byte = getByte(channel);
  if (byte == kNoByte) return true;
  channel.pushedBack = byte;
  return false;
}

void FileChannels::writeLine(int number, std::string_view text) {
  Channel& channel = openChannel(number);
  if (channel.mode != FileMode::kAppend) raiseRunError(RunError::kBadFileMode);
  auto put = [&](const char* bytes, size_t count) {
    while (count > 0) {
      size_t room = channel.buffer.size() - channel.position;
      size_t part = std::min(room, count);
      std::memcpy(channel.buffer.data() + channel.position, bytes, part);
      channel.position += part;
      bytes += part;
      count -= part;
      if (channel.position == channel.buffer.size()) flushBuffer(number);
    }
  };
  put(text.data(), text.size());
  put("\r\n", 2);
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

}  // namespace voxmere
