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

// Appends to `page` the line that prints a slot: `prefix`, then the table
// row of `fields` made inert, then the line end. `length` is the row's
// length, which the caller has made sure stays within the text limit;
// `scratch` is storage to reuse.
void appendSlotLine(Text& page, std::string_view prefix, const RowFields& fields, size_t length,
                    Text& scratch) {
  const size_t start = page.size();
  // Spaces first: the fields go over them, and what they leave is the
  // padding and the separators.
  try {
    page.resize(start + prefix.size() + length + kLineEnd.size(), ' ');
  } catch (const std::bad_alloc&) {
    raiseRunError(RunError::kOutOfStringSpace);
  }
  char* const row = putBytes(page.data() + start, prefix);
  putBytes(row, fields.time);
  char* next = row + fields.time.size() + 2;
  auto put = [&next](std::string_view field, int width) {
    putBytes(next, field);
    next += paddedLength(field, width) + 1;
  };
  put(fields.security, kSecurityWidth);
  put(fields.name, kNameWidth);
  put(fields.location, kLocationWidth);
  putBytes(next, fields.baud);
  putBytes(page.data() + page.size() - kLineEnd.size(), kLineEnd);
  // Caller text rarely holds a byte that needs care; when it does, the row
  // is made inert afresh.
  const std::string_view composed(row, length);
  if (isInertRipText(composed)) return;
  try {
    scratch.assign(composed);
    page.resize(start + prefix.size());
    appendInertRipText(page, scratch);
    page.append(kLineEnd);
  } catch (const std::bad_alloc&) {
    raiseRunError(RunError::kOutOfStringSpace);
  }
}

}  // namespace

BulletinWriter::BulletinWriter(FileChannels& files, int channel, std::function<Text()> today)
    : files_(files), channel_(channel), today_(std::move(today)) {}

void BulletinWriter::write(std::string_view line) { files_.writeLine(channel_, line); }

void BulletinWriter::addToPage(std::string_view line) {
  try {
    page_.append(line).append(kLineEnd);
  } catch (const std::bad_alloc&) {
    raiseRunError(RunError::kOutOfStringSpace);
  }
}

void BulletinWriter::fillSlotsBefore(int slot) {
  if (page_.empty()) addToPage(kClearTable);
  // An empty slot gives its prefix alone.
  for (; lastSlot_ + 1 < slot; ++lastSlot_) addToPage(kSlotPrefixes[lastSlot_ + 1]);
}

void BulletinWriter::writePreamble(const Text& boardName) {
  for (const char* line : kPreambleHead) write(line);
  Text title = "!|@0000Callers to ";
  appendInertRipText(title, boardName);
  write(title);
  write("!|@CP00" + today_());
  for (const char* line : kPreambleTail) write(line);
}

int BulletinWriter::addRow(const RowFields& fields) {
  const size_t length = rowLength(fields);
  if (length > static_cast<size_t>(kTextMax)) return 0;
  rowCount_ += 1;
  const int16_t slot = roundToInteger(rowCount_);
  fillSlotsBefore(slot);
  appendSlotLine(page_, kSlotPrefixes[slot], fields, length, scratch_);
  lastSlot_ = slot;
  ++rowsAdded_;
  if (compareSingles(rowCount_, kRowsPerPage) == std::partial_ordering::equivalent) flushPage();
  return roundToInteger(rowCount_);
}

void BulletinWriter::flushPage() {
  addToPage(kNextPageRegion);
  addToPage(kPause);
  files_.writeLines(channel_, page_);
  ++pagesWritten_;
  // The next row goes into slot 2: slot 1 of every later page stays empty.
  rowCount_ = 1;
  page_.clear();
  lastSlot_ = 0;
}

void BulletinWriter::writeLastPage() {
  fillSlotsBefore(kRowsPerPage + 1);
  addToPage(kLastPageRegion);
  files_.writeLines(channel_, page_);
}

void BulletinWriter::writeClosing() {
  for (int i = 0; i < 3; ++i) write(kEndOfScene);
}

}  // namespace voxmere
