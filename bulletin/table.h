// The table that WHO.RIP and WHO.BBS both show: how a row's fields stand
// in a line, and which page and slot each row takes.
#pragma once

#include <cstdint>

#include "activity/log_parser.h"

namespace voxmere {

// The spaces between a row's fields: two after the time, one between the
// others.
inline constexpr int kTimeGap = 2;
inline constexpr int kFieldGap = 1;
// A row whose fields fit their columns: 73 bytes.
inline constexpr int kTableWidth = kTimeWidth + kTimeGap + kSecurityWidth + kFieldGap + kNameWidth +
                                   kFieldGap + kLocationWidth + kFieldGap + kBaudWidth;

// A page has 19 slots. The first page's rows fill slots 1 to 19; each later
// page leaves slot 1 empty and fills 2 to 19: 19 rows on the first page, 18
// on each later one.
inline constexpr int kSlotsPerPage = 19;
inline constexpr int kLaterPagesFirstSlot = 2;

// Counts the rows of the table into its pages and slots.
class TablePages {
 public:
  // Counts the next row and gives the slot it takes.
  int placeRow() { return ++rowCount_; }
  // Whether the row just placed took its page's last slot; the writer then
  // ends the page and turns it.
  bool pageFull() const { return rowCount_ == kSlotsPerPage; }
  void turnPage() {
    rowCount_ = kLaterPagesFirstSlot - 1;
    ++fullPages_;
  }
  // The last slot taken on this page; before its first row, the slot before
  // its first (0 on the first page, 1 on the others).
  int slot() const { return rowCount_; }
  // Whether no row is on this page yet.
  bool pageEmpty() const { return rowCount_ == (fullPages_ == 0 ? 0 : kLaterPagesFirstSlot - 1); }
  int64_t fullPages() const { return fullPages_; }

 private:
  // The row counter: the slot the last row placed took on this page.
  int rowCount_ = 0;
  int64_t fullPages_ = 0;
};

}  // namespace voxmere
