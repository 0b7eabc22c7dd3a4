// Where the status window, its lines and the message box stand on the screen,
// in character cells counted from 0 at the top-left cell.
#pragma once

#include <string_view>

#include "ui/screen.h"

namespace voxmere {

struct Rect {
  int top;
  int left;
  int height;
  int width;
  int bottom() const { return top + height - 1; }
  int right() const { return left + width - 1; }
  bool contains(int row, int column) const {
    return row >= top && row <= bottom() && column >= left && column <= right();
  }
  bool operator==(const Rect&) const = default;
};

inline constexpr std::string_view kStatusWindowTitle = "Wildcat 3.++   Voxmere";
inline constexpr Rect kStatusWindowFrame{3, 15, 17, 51};
inline constexpr int kStatusLineWidth = 39;

// The one-row rectangle of a status line.
Rect statusLineRect(StatusLine line);

// The cells a title takes in the top side of `frame`: centred in the side
// less two cells at each end, cut at its end when longer than that.
struct TitlePlacement {
  int column;
  int length;
};
TitlePlacement titlePlacement(const Rect& frame, int titleLength);

inline constexpr int kButtonWidth = 10;
inline constexpr int kButtonHeight = 3;
inline constexpr int kMessageBoxHeight = 8;

struct MessageBoxLayout {
  Rect box;
  Rect message;
  Rect button;
};

// The widest message (in cells) a box can hold on a screen `columns` wide.
int messageWidthLimit(int columns);

// The box for a one-line message of `messageLength` cells, centred on
// column 40 and vertically on a screen of `rows` rows.
MessageBoxLayout messageBoxLayout(int messageLength, int rows, int columns);

}  // namespace voxmere
