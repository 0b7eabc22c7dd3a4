#include "bulletin/bbs_writer.h"

#include <algorithm>
#include <cstring>

#include "bulletin/rip_text.h"
#include "runtime/byte_scan.h"

namespace voxmere {
namespace {

// The scheme of the RIP bulletin: a yellow title on black, the table light
// grey with blue headings, its rule and rows in black. Each table line sets
// its colour and gives back light grey on black before its line end, so no
// colour runs on into the rest of the screen.
constexpr std::string_view kClearScreen = "@CLS@";
constexpr std::string_view kTitleColour = "@0E@";
constexpr std::string_view kHeadingColour = "@71@";
constexpr std::string_view kTableColour = "@70@";
constexpr std::string_view kPlainColour = "@07@";
constexpr std::string_view kPause = "@PAUSE@";
constexpr std::string_view kTitleStart = "Callers to ";
constexpr std::string_view kHeadings =
    "TIME   SECURITY        NAME                  LOCATION             BAUD   ";
constexpr char kRuleByte = '\xC4';  // a single horizontal line

static_assert(kHeadings.size() == kTableWidth);

// The bytes a display file may not show as they are: "@" and the control
// bytes.
ByteChunk needsCare(ByteChunk chunk) {
  return bytesEqual(chunk, '@') | bytesBelow(chunk, 0x20) | bytesEqual(chunk, 0x7F);
}

// The `size` bytes at `bytes` made inert where they stand: each byte that
// needs care has one byte in its place.
void makeInert(char* bytes, size_t size) {
  forEachMember(bytes, size, needsCare,
                [bytes](size_t at) { bytes[at] = bytes[at] == '@' ? kAtLookAlike : ' '; });
}

// The table row of `fields` over the kTableWidth spaces at `row`: each field
// cut to its column, then the whole row made inert.
void putBbsRow(char* row, const RowFields& fields) {
  char* column = row;
  auto put = [&column](std::string_view field, int width, int gap) {
    std::memcpy(column, field.data(), std::min(field.size(), static_cast<size_t>(width)));
    column += width + gap;
  };
  put(fields.time, kTimeWidth, kTimeGap);
  put(fields.security, kSecurityWidth, kFieldGap);
  put(fields.name, kNameWidth, kFieldGap);
  put(fields.location, kLocationWidth, kFieldGap);
  put(fields.baud, kBaudWidth, 0);
  makeInert(row, kTableWidth);
}

// Appends `text` as it may stand in a display file: "@" becomes its
// look-alike 0xA6, so that no board code can be formed; control bytes
// (below 0x20, and 0x7F) become spaces.
void appendInertBbsText(Text& out, std::string_view text) {
  const size_t start = out.size();
  out.append(text);
  makeInert(out.data() + start, text.size());
}

}  // namespace

void composeBbsRow(Text& row, const RowFields& fields) {
  row.assign(kTableWidth, ' ');
  putBbsRow(row.data(), fields);
}

BbsWriter::BbsWriter(FileChannels& files, int channel, const Text& boardName, std::string_view date)
    : files_(files),
      channel_(channel),
      rowLine_(Text(kTableColour) + Text(kTableWidth, ' ') + Text(kPlainColour)) {
  // The name is cut so that the title and the date, after at least one
  // space, fit the table's width.
  const size_t room = kTableWidth - kTitleStart.size() - 1 - date.size();
  Text title(kTitleStart);
  appendInertBbsText(title, std::string_view(boardName).substr(0, room));
  title.append(kTableWidth - date.size() - title.size(), ' ');
  appendInertBbsText(title, date);
  title_ = Text(kClearScreen) + Text(kTitleColour) + title + Text(kPlainColour);
}

void BbsWriter::writePageHead() {
  writeLine(title_);
  line_.assign(kHeadingColour).append(kHeadings).append(kPlainColour);
  writeLine(line_);
  line_.assign(kTableColour).append(kTableWidth, kRuleByte).append(kPlainColour);
  writeLine(line_);
}

void BbsWriter::addRow(const RowFields& fields) {
  if (pages_.pageEmpty()) writePageHead();
  pages_.placeRow();
  char* const row = rowLine_.data() + kTableColour.size();
  std::memset(row, ' ', kTableWidth);
  putBbsRow(row, fields);
  writeLine(rowLine_);
  if (!pages_.pageFull()) return;
  writeLine(kPause);
  pages_.turnPage();
}

void BbsWriter::writeLastPage() {
  if (pages_.pageEmpty()) writePageHead();
}

}  // namespace voxmere
