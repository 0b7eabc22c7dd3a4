#include "ui/layout.h"

#include <algorithm>

namespace voxmere {
namespace {

int floorDiv(int value, int divisor) {
  int quotient = value / divisor;
  return (value % divisor != 0 && value < 0) ? quotient - 1 : quotient;
}

}  // namespace

Rect statusLineRect(StatusLine line) {
  // Interior rows 3, 5, 7, 9 at interior column 4.
  const int index = static_cast<int>(line);
  return {kStatusWindowFrame.top + 1 + 3 + 2 * index, kStatusWindowFrame.left + 1 + 4, 1,
          kStatusLineWidth};
}

TitlePlacement titlePlacement(const Rect& frame, int titleLength) {
  const int areaLeft = frame.left + 2;
  const int areaWidth = std::max(frame.width - 4, 0);
  const int length = std::clamp(titleLength, 0, areaWidth);
  return {areaLeft + (areaWidth - length) / 2, length};
}

int messageWidthLimit(int columns) { return std::max(columns, kButtonWidth + 4) - 4; }

MessageBoxLayout messageBoxLayout(int messageLength, int rows, int columns) {
  const int n = std::clamp(messageLength, 0, messageWidthLimit(columns));
  const int width = std::max(n, kButtonWidth) + 4;
  const Rect box{floorDiv(rows - kMessageBoxHeight, 2), 40 - width / 2, kMessageBoxHeight, width};
  const int interiorTop = box.top + 1;
  const int interiorLeft = box.left + 1;
  return {
      box,
      {interiorTop + 1, interiorLeft + 1, 1, width - 4},
      {interiorTop + 3, interiorLeft + (width - kButtonWidth) / 2 - 1, kButtonHeight, kButtonWidth},
  };
}

}  // namespace voxmere
