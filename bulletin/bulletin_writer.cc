#include "bulletin/bulletin_writer.h"

#include <cstring>
#include <new>
#include <utility>

#include "bulletin/rip_text.h"
#include "runtime/byte_copy.h"
#include "runtime/number.h"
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
constexpr std::string_view kSlotPrefixes[kRowsPerPage + 1] = {
    {},        "!|@0X1S", "!|@0X22", "!|@0X2C", "!|@0X2M", "!|@0X2W", "!|@0X36",
    "!|@0X3G", "!|@0X3Q", "!|@0X40", "!|@0X4A", "!|@0X4K", "!|@0X4U", "!|@0X54",
    "!|@0X5E", "!|@0X5O", "!|@0X5Y", "!|@0X68", "!|@0X6I", "!|@0X6S",
};

constexpr const char* kClearTable = "!|B0U1QGQ71";
constexpr const char* kNextPageRegion = "!|1M005Q7PB88R1000000^M";
constexpr const char* kLastPageRegion = "!|1M005Q7PB88R1000000R^M";
constexpr const char* kPause = "@PAUSE@";
constexpr const char* kEndOfScene = "!|#";

// The separators between the fields: two spaces after the time, one between
// the others.
constexpr size_t kSeparatorBytes = 2 + 1 + 1 + 1;

size_t rowLength(const RowFields& fields) {
  return fields.time.size() + paddedLength(fields.security, kSecurityWidth) +
         paddedLength(fields.name, kNameWidth) + paddedLength(fields.location, kLocationWidth) +
         paddedLength(fields.baud, kBaudWidth) + kSeparatorBytes;
}

// `line` becomes the line that prints a slot: `prefix`, then the table row
// of `fields` made inert, reusing its storage. The caller has made sure that
// the row stays within the text limit; `scratch` is storage to reuse.
void composeSlotLine(Text& line, std::string_view prefix, const RowFields& fields, Text& scratch) {
  // Spaces first: the fields go over them, and what they leave is the
  // padding and the separators.
  try {
    line.assign(prefix.size() + rowLength(fields), ' ');
  } catch (const std::bad_alloc&) {
    raiseRunError(RunError::kOutOfStringSpace);
  }
  char* next = putBytes(line.data(), prefix);
  putBytes(next, fields.time);
  next += fields.time.size() + 2;
  auto put = [&next](std::string_view field, int width) {
    putBytes(next, field);
    next += paddedLength(field, width) + 1;
  };
  put(fields.security, kSecurityWidth);
  put(fields.name, kNameWidth);
  put(fields.location, kLocationWidth);
  putBytes(next, fields.baud);
  // Caller text rarely holds a byte that needs care; when it does, the row
  // is made inert afresh.
  const std::string_view row = std::string_view(line).substr(prefix.size());
  if (isInertRipText(row)) return;
  try {
    scratch.assign(row);
    line.resize(prefix.size());
    appendInertRipText(line, scratch);
  } catch (const std::bad_alloc&) {
    raiseRunError(RunError::kOutOfStringSpace);
  }
}

}  // namespace

BulletinWriter::BulletinWriter(FileChannels& files, int channel, std::function<Text()> today)
    : files_(files), channel_(channel), today_(std::move(today)) {}

void BulletinWriter::write(std::string_view line) { files_.writeLine(channel_, line); }

void BulletinWriter::writePreamble(const Text& boardName) {
  for (const char* line : kPreambleHead) write(line);
  Text title = "!|@0000Callers to ";
  appendInertRipText(title, boardName);
  write(title);
  write("!|@CP00" + today_());
  for (const char* line : kPreambleTail) write(line);
}

int BulletinWriter::addRow(const RowFields& fields) {
  if (rowLength(fields) > static_cast<size_t>(kTextMax)) return 0;
  rowCount_ += 1;
  const int16_t slot = roundToInteger(rowCount_);
  composeSlotLine(rowBuffer_[slot], kSlotPrefixes[slot], fields, scratch_);
  ++rowsAdded_;
  if (compareSingles(rowCount_, kRowsPerPage) == std::partial_ordering::equivalent) flushPage();
  return roundToInteger(rowCount_);
}

void BulletinWriter::writePageRows() {
  write(kClearTable);
  for (int slot = 1; slot <= kRowsPerPage; ++slot) {
    // An empty slot gives its prefix alone.
    write(rowBuffer_[slot].empty() ? kSlotPrefixes[slot] : rowBuffer_[slot]);
  }
}

void BulletinWriter::flushPage() {
  writePageRows();
  write(kNextPageRegion);
  write(kPause);
  ++pagesWritten_;
  // The next row goes into slot 2: slot 1 of every later page stays empty.
  rowCount_ = 1;
  for (Text& slot : rowBuffer_) slot.clear();
}

void BulletinWriter::writeLastPage() {
  writePageRows();
  write(kLastPageRegion);
}

void BulletinWriter::writeClosing() {
  for (int i = 0; i < 3; ++i) write(kEndOfScene);
}

}  // namespace voxmere
