#include "runtime/text_file.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "app/end_run.h"
#include "runtime/byte_scan.h"
#include "runtime/file_system.h"
#include "runtime/run_error.h"

namespace voxmere {
namespace {

constexpr int kBadFileNameOrNumber = 52;
constexpr int kFileNotFound = 53;
constexpr int kBadFileMode = 54;
constexpr int kFileAlreadyOpen = 55;
constexpr int kDeviceIoError = 57;
constexpr int kDiskFull = 61;
constexpr int kInputPastEnd = 62;
constexpr int kTooManyFiles = 67;
constexpr int kPermissionDenied = 70;
constexpr int kDiskNotReady = 71;
constexpr int kDiskMediaError = 72;
constexpr int kPathFileAccessError = 75;
constexpr int kPathNotFound = 76;
constexpr int kIllegalFunctionCall = 5;

constexpr char kEndOfData = 0x1A;
constexpr int kNoByte = -1;
constexpr int64_t kAppendTailSearch = 128;

// The error for a failed read, write or open for append.
int errorForFailure(FileFailure failure) {
  switch (failure) {
    case FileFailure::kNone:
    case FileFailure::kNotFound:
      return kFileNotFound;
    case FileFailure::kDirectoryNotFound:
      return kPathNotFound;
    case FileFailure::kNoFreeHandle:
    case FileFailure::kDirectoryFull:
      return kTooManyFiles;
    case FileFailure::kAccessRefused:
      return kPathFileAccessError;
    case FileFailure::kSharingViolation:
    case FileFailure::kWriteProtected:
      return kPermissionDenied;
    case FileFailure::kDriveNotReady:
      return kDiskNotReady;
    case FileFailure::kUnreadableMedium:
      return kDiskMediaError;
    case FileFailure::kDeviceFailure:
      return kDeviceIoError;
  }
  return kDeviceIoError;
}

// Opening for input knows only a few failures; the rest is "File not found".
int errorForInputOpen(FileFailure failure) {
  switch (failure) {
    case FileFailure::kDirectoryNotFound:
      return kPathNotFound;
    case FileFailure::kNoFreeHandle:
      return kTooManyFiles;
    case FileFailure::kSharingViolation:
      return kPermissionDenied;
    case FileFailure::kAccessRefused:
      return kPathFileAccessError;
    default:
      return kFileNotFound;
  }
}

struct FileChannel {
  FileMode mode;
  std::string resolvedName;
  FileHandle handle;
  std::array<char, kChannelBufferSize> buffer;
  size_t position = 0;  // input: next byte; append: bytes waiting
  size_t filled = 0;    // input: bytes the last fill delivered
  bool dataLeft = true;
  int pushedBack = kNoByte;
};

std::array<std::unique_ptr<FileChannel>, 256> channels;
bool closingRegistered = false;

std::string upperCase(const Text& name) {
  std::string upper = name;
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  return upper;
}

FileChannel& openChannel(int number) {
  if (number < 1 || number > 255 || !channels[number]) raiseRunError(kBadFileNameOrNumber);
  return *channels[number];
}

void freeChannel(int number) {
  fileSystem().close(channels[number]->handle);
  channels[number].reset();
}

// Writes the waiting bytes. A failure closes the channel before the error
// is raised, so the end of the run does not try the same write again.
void flushBuffer(int number) {
  FileChannel& channel = *channels[number];
  if (channel.position == 0) return;
  size_t waiting = channel.position;
  channel.position = 0;
  FileResult<size_t> written = fileSystem().write(channel.handle, channel.buffer.data(), waiting);
  if (!written.ok() || written.value < waiting) {
    freeChannel(number);
    raiseRunError(written.ok() ? kDiskFull : errorForFailure(written.failure));
  }
}

// Fills the buffer when it is used up; false at the end of data.
bool fillBuffer(FileChannel& channel) {
  if (!channel.dataLeft) return false;
  if (channel.position < channel.filled) return true;
  FileResult<size_t> count =
      fileSystem().read(channel.handle, channel.buffer.data(), channel.buffer.size());
  if (!count.ok()) raiseRunError(errorForFailure(count.failure));
  channel.position = 0;
  channel.filled = count.value;
  if (count.value == 0) channel.dataLeft = false;
  return channel.dataLeft;
}

int getByte(FileChannel& channel) {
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

// How many bytes pass before one that ends a run of ordinary line bytes:
// CR, LF, NUL or the end-of-data marker.
size_t ordinaryRun(const char* bytes, size_t size) {
  return runOutside(bytes, size, [](ByteChunk chunk) {
    return bytesEqual(chunk, '\r') | bytesEqual(chunk, '\n') | bytesEqual(chunk, 0) |
           bytesEqual(chunk, kEndOfData);
  });
}

void addToLine(Text& line, const char* bytes, size_t count) {
  if (line.size() + count > static_cast<size_t>(kTextMax)) raiseRunError(kIllegalFunctionCall);
  line.append(bytes, count);
}

void registerClosingOnce() {
  if (closingRegistered) return;
  closingRegistered = true;
  registerEndAction([] {
    closingRegistered = false;
    closeFiles();
  });
}

// Where appending starts: the first 0x1A among the last 128 bytes, else the end.
FileResult<int64_t> appendPosition(FileHandle handle) {
  FileSystem& fs = fileSystem();
  FileResult<int64_t> size = fs.size(handle);
  if (!size.ok() || size.value == 0) return size;
  int64_t start = std::max<int64_t>(0, size.value - kAppendTailSearch);
  if (FileFailure failure = fs.seek(handle, start); failure != FileFailure::kNone) {
    return {0, failure};
  }
  char tail[kAppendTailSearch];
  size_t wanted = static_cast<size_t>(size.value - start);
  size_t got = 0;
  while (got < wanted) {
    FileResult<size_t> count = fs.read(handle, tail + got, wanted - got);
    if (!count.ok()) return {0, count.failure};
    if (count.value == 0) break;
    got += count.value;
  }
  const char* marker = static_cast<const char*>(std::memchr(tail, kEndOfData, got));
  return {marker ? start + (marker - tail) : start + static_cast<int64_t>(got), FileFailure::kNone};
}

FileHandle openForAppend(const Text& name, const std::string& createdName) {
  FileSystem& fs = fileSystem();
  FileResult<std::string> found = fs.findFile(name);
  std::string diskName = found.value;
  if (!found.ok()) {
    if (found.failure != FileFailure::kNotFound) raiseRunError(errorForFailure(found.failure));
    FileResult<FileHandle> created = fs.create(createdName);
    if (!created.ok()) {
      raiseRunError(created.failure == FileFailure::kAccessRefused ||
                            created.failure == FileFailure::kNotFound
                        ? kPathFileAccessError
                        : errorForFailure(created.failure));
    }
    fs.close(created.value);
    diskName = createdName;
  }
  FileResult<FileHandle> opened = fs.openForReadingAndWriting(diskName);
  if (!opened.ok()) raiseRunError(errorForFailure(opened.failure));

  FileResult<int64_t> position = appendPosition(opened.value);
  FileFailure failure = position.ok() ? fs.seek(opened.value, position.value) : position.failure;
  if (failure != FileFailure::kNone) {
    fs.close(opened.value);
    raiseRunError(errorForFailure(failure));
  }
  return opened.value;
}

}  // namespace

void openFile(const Text& name, int number, FileMode mode) {
  if (number < 1 || number > 255 || name.empty()) raiseRunError(kBadFileNameOrNumber);
  if (channels[number]) raiseRunError(kFileAlreadyOpen);
  std::string resolved = upperCase(name);
  for (const auto& other : channels) {
    if (other && other->resolvedName == resolved &&
        (mode == FileMode::kAppend || other->mode == FileMode::kAppend)) {
      raiseRunError(kFileAlreadyOpen);
    }
  }

  FileHandle handle;
  if (mode == FileMode::kInput) {
    FileResult<std::string> found = fileSystem().findFile(name);
    if (!found.ok()) raiseRunError(errorForInputOpen(found.failure));
    FileResult<FileHandle> opened = fileSystem().openForReading(found.value);
    if (!opened.ok()) raiseRunError(errorForInputOpen(opened.failure));
    handle = opened.value;
  } else {
    handle = openForAppend(name, resolved);
  }

  auto channel = std::make_unique<FileChannel>();
  channel->mode = mode;
  channel->resolvedName = std::move(resolved);
  channel->handle = handle;
  channels[number] = std::move(channel);
  registerClosingOnce();
}

Text readLine(int number) {
  Text line;
  readLineInto(number, line);
  return line;
}

void readLineInto(int number, Text& line) {
  FileChannel& channel = openChannel(number);
  if (channel.mode != FileMode::kInput) raiseRunError(kInputPastEnd);
  int first = getByte(channel);
  if (first == kNoByte) raiseRunError(kInputPastEnd);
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

bool atEndOfFile(int number) {
  FileChannel& channel = openChannel(number);
  if (channel.mode != FileMode::kInput) raiseRunError(kBadFileMode);
  int byte = getByte(channel);
  if (byte == kNoByte) return true;
  channel.pushedBack = byte;
  return false;
}

void writeLine(int number, const Text& text) {
  FileChannel& channel = openChannel(number);
  if (channel.mode != FileMode::kAppend) raiseRunError(kBadFileMode);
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

void closeFiles(std::initializer_list<int> numbers) {
  auto closeOne = [](int number) {
    if (number < 1 || number > 255 || !channels[number]) return;
    if (channels[number]->mode == FileMode::kAppend) flushBuffer(number);
    freeChannel(number);
  };
  if (numbers.size() == 0) {
    for (int number = 1; number <= 255; ++number) closeOne(number);
  } else {
    for (int number : numbers) closeOne(number);
  }
}

void resetFileChannels() {
  for (auto& channel : channels) channel.reset();
  closingRegistered = false;
}

}  // namespace voxmere
