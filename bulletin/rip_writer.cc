#include "bulletin/rip_writer.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "bulletin/rip_text.h"
#include "runtime/byte_copy.h"
#include "runtime/run_error.h"

namespace voxmere {
namespace {

constexpr const char* kPreambleHead[] = {
    "\f", "!|1K", "!|*", "!|w0000000000", "!|c0E", "!|W00", "!|Y02000700",
};

constexpr const char* kPreambleTail[] = {
    "!|1B0000020PW8030F000F080700000F07000000",
    "!|1U090THD7G0000<><>",
    "!|1U5V7UB38M0000<>Next Page<>",
    "!|c01",
    "!|Y00000100",
    "!|@1119TIME   SECURITY        NAME                  LOCATION             BAUD",
    "!|c00",
    "!|=00000V03",
    "!|L0R1LGT1L",
    "!|c00",
};

// RIP_TEXT_XY at x 33, y 64 + 10 (k - 1) for slot k.
constexpr std::string_view kSlotPrefixes[kSlotsPerPage + 1] = {
    {},        "!|@0X1S", "!|@0X22", "!|@0X2C", "!|@0X2M", "!|@0X2W", "!|@0X36",
    "!|@0X3G", "!|@0X3Q", "!|@0X40", "!|@0X4A", "!|@0X4K", "!|@0X4U", "!|@0X54",
    "!|@0X5E", "!|@0X5O", "!|@0X5Y", "!|@0X68", "!|@0X6I", "!|@0X6S",
};

constexpr const char* kClearTable = "!|B0U1QGQ71";
constexpr const char* kNextPageRegion = "!|1M005Q7PB88R1000000^M";
constexpr const char* kLastPageRegion = "!|1M005Q7PB88R1000000R^M";
constexpr const char* kPause = "@PAUSE@";
constexpr const char* kEndOfScene = "!|#";

constexpr size_t kGapBytes = kTimeGap + 3 * kFieldGap;

size_t rowLength(const RowFields& fields) {
  return fields.time.size() + paddedLength(fields.security, kSecurityWidth) +
         paddedLength(fields.name, kNameWidth) + paddedLength(fields.location, kLocationWidth) +
         paddedLength(fields.baud, kBaudWidth) + kGapBytes;
}

// Room after the page block's bytes that a row's spaces may run into: they
// are written a chunk at a time.
constexpr size_t kSpaceChunk = 16;

// Writes the table row of `fields`, `length` bytes, at `row`, which has
// kSpaceChunk bytes to spare after them.
void putRow(char* row, const RowFields& fields, size_t length) {
  // Spaces first: the fields go over them, and what they leave is the
  // padding and the separators.
  constexpr char kSpaces[kSpaceChunk + 1] = "                ";
  for (size_t at = 0; at < length; at += kSpaceChunk) std::memcpy(row + at, kSpaces, kSpaceChunk);
  putBytes(row, fields.time);
  char* next = row + fields.time.size() + kTimeGap;
  auto put = [&next](std::string_view field, int width) {
    putBytes(next, field);
    next += paddedLength(field, width) + kFieldGap;
  };
  put(fields.security, kSecurityWidth);
  put(fields.name, kNameWidth);
  put(fields.location, kLocationWidth);
  putBytes(next, fields.baud);
}

}  // namespace

RipWriter::RipWriter(FileChannels& files, int channel, const Text& boardName, std::string_view date)
    : files_(files), channel_(channel), boardName_(boardName), date_(date) {}

void RipWriter::write(std::string_view line) { files_.writeLine(channel_, line); }

void RipWriter::growPage(size_t bytes) {
  try {
    page_.resize(std::max(2 * page_.size(), pageSize_ + bytes + kSpaceChunk));
  } catch (const std::bad_alloc&) {
    raiseRunError(RunError::kOutOfStringSpace);
  }
}

inline char* RipWriter::extendPage(size_t bytes) {
  if (pageSize_ + bytes + kSpaceChunk > page_.size()) growPage(bytes);
  char* const end = page_.data() + pageSize_;
  pageSize_ += bytes;
  return end;
}

void RipWriter::addToPage(std::string_view line) {
  putBytes(putBytes(extendPage(line.size() + kLineEnd.size()), line), kLineEnd);
}

void RipWriter::fillSlotsBefore(int slot) {
  if (pageSize_ == 0) addToPage(kClearTable);
  // An empty slot gives its prefix alone.
  for (; lastSlot_ + 1 < slot; ++lastSlot_) addToPage(kSlotPrefixes[lastSlot_ + 1]);
}

void RipWriter::addSlotLine(int slot, const RowFields& fields, size_t length) {
  const std::string_view prefix = kSlotPrefixes[slot];
  char* const line = extendPage(prefix.size() + length + kLineEnd.size());
  char* const row = putBytes(line, prefix);
  putRow(row, fields, length);
  putBytes(row + length, kLineEnd);
  // Caller text rarely holds a byte that needs care; when it does, the row
  // is made inert afresh.
  if (!isInertRipText(std::string_view(row, length))) makeRowInert(row, length);
}

void RipWriter::makeRowInert(char* row, size_t length) {
  try {
    scratch_.assign(row, length);
    inert_.clear();
    appendInertRipText(inert_, scratch_);
  } catch (const std::bad_alloc&) {
    raiseRunError(RunError::kOutOfStringSpace);
  }
  pageSize_ = static_cast<size_t>(row - page_.data());
  addToPage(inert_);
}

void RipWriter::writePreamble() {
  for (const char* line : kPreambleHead) write(line);
  Text title = "!|@0000Callers to ";
  appendInertRipText(title, boardName_);
  write(title);
  write("!|@CP00" + date_);
  for (const char* line : kPreambleTail) write(line);
}

int RipWriter::addRow(const RowFields& fields) {
  const size_t length = rowLength(fields);
  if (length > static_cast<size_t>(kTextMax)) return 0;
  const int slot = pages_.placeRow();
  if (pageSize_ == 0 || lastSlot_ + 1 < slot) fillSlotsBefore(slot);
  addSlotLine(slot, fields, length);
  lastSlot_ = slot;
  ++rowsAdded_;
  if (!pages_.pageFull()) return slot;
  flushPage();
  return pages_.slot();
}

void RipWriter::flushPage() {
  addToPage(kNextPageRegion);
  addToPage(kPause);
  files_.writeLines(channel_, std::string_view(page_.data(), pageSize_));
  pages_.turnPage();
  pageSize_ = 0;
  lastSlot_ = 0;
}

void RipWriter::writeLastPage() {
  fillSlotsBefore(kSlotsPerPage + 1);
  addToPage(kLastPageRegion);
  files_.writeLines(channel_, std::string_view(page_.data(), pageSize_));
}

void RipWriter::writeClosing() {
  for (int i = 0; i < 3; ++i) write(kEndOfScene);
}

}  // namespace voxmere
