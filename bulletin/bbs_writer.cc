#include "bulletin/bbs_writer.h"

#include "bulletin/rip_text.h"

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

// The field cut to `width` or padded with spaces to it, inert.
void appendField(Text& out, std::string_view field, int width) {
  std::string_view shown = field.substr(0, static_cast<size_t>(width));
  appendInertBbsText(out, shown);
  out.append(static_cast<size_t>(width) - shown.size(), ' ');
}

}  // namespace

void appendInertBbsText(Text& out, std::string_view text) {
  for (char c : text) {
    auto byte = static_cast<unsigned char>(c);
    if (c == '@') {
      out += kAtLookAlike;
    } else if (byte < 0x20 || byte == 0x7F) {
      out += ' ';
    } else {
      out += c;
    }
  }
}

void composeBbsRow(Text& row, const RowFields& fields) {
  row.clear();
  appendField(row, fields.time, kTimeWidth);
  row.append(kTimeGap, ' ');
  appendField(row, fields.security, kSecurityWidth);
  row.append(kFieldGap, ' ');
  appendField(row, fields.name, kNameWidth);
  row.append(kFieldGap, ' ');
  appendField(row, fields.location, kLocationWidth);
  row.append(kFieldGap, ' ');
  appendField(row, fields.baud, kBaudWidth);
}

BbsWriter::BbsWriter(FileChannels& files, int channel, const Text& boardName, std::string_view date)
    : files_(files), channel_(channel) {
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
  composeBbsRow(row_, fields);
  line_.assign(kTableColour).append(row_).append(kPlainColour);
  writeLine(line_);
  if (!pages_.pageFull()) return;
  writeLine(kPause);
  pages_.turnPage();
}

void BbsWriter::writeLastPage() {
  if (pages_.pageEmpty()) writePageHead();
}

}  // namespace voxmere
