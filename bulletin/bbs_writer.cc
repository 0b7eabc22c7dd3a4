#include "bulletin/bbs_writer.h"

#include <utility>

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
constexpr int kFirstPageRows = 19;
constexpr int kLaterPageRows = 18;

static_assert(kHeadings.size() == kBbsTableWidth);
static_assert(kBbsTimeWidth + 2 + kBbsSecurityWidth + 1 + kBbsNameWidth + 1 + kBbsLocationWidth +
                  1 + kBbsBaudWidth ==
              kBbsTableWidth);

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
  appendField(row, fields.time, kBbsTimeWidth);
  row.append(2, ' ');
  appendField(row, fields.security, kBbsSecurityWidth);
  row += ' ';
  appendField(row, fields.name, kBbsNameWidth);
  row += ' ';
  appendField(row, fields.location, kBbsLocationWidth);
  row += ' ';
  appendField(row, fields.baud, kBbsBaudWidth);
}

BbsWriter::BbsWriter(LineOut writeLine, const Text& boardName, std::string_view date)
    : writeLine_(std::move(writeLine)), pageRows_(kFirstPageRows) {
  // The name is cut so that the title and the date, after at least one
  // space, fit the table's width.
  const size_t room = kBbsTableWidth - kTitleStart.size() - 1 - date.size();
  Text title(kTitleStart);
  appendInertBbsText(title, std::string_view(boardName).substr(0, room));
  title.append(kBbsTableWidth - date.size() - title.size(), ' ');
  appendInertBbsText(title, date);
  title_ = Text(kClearScreen) + Text(kTitleColour) + title + Text(kPlainColour);
}

void BbsWriter::startPageIfDue() {
  if (pageStarted_) return;
  pageStarted_ = true;
  writeLine_(title_);
  line_.assign(kHeadingColour).append(kHeadings).append(kPlainColour);
  writeLine_(line_);
  line_.assign(kTableColour).append(kBbsTableWidth, kRuleByte).append(kPlainColour);
  writeLine_(line_);
}

void BbsWriter::addRow(const RowFields& fields) {
  startPageIfDue();
  composeBbsRow(row_, fields);
  line_.assign(kTableColour).append(row_).append(kPlainColour);
  writeLine_(line_);
  if (++rowsOnPage_ < pageRows_) return;
  writeLine_(kPause);
  ++pagesWritten_;
  rowsOnPage_ = 0;
  pageRows_ = kLaterPageRows;
  pageStarted_ = false;
}

void BbsWriter::writeLastPage() { startPageIfDue(); }

}  // namespace voxmere
