// How a text is shown on a one-row line W cells wide: the rule shared by the
// status lines and the message box's message area.
//
// "&" marks the next character for the highlight colour and takes no cell;
// "&&" shows one "&". CR, LF, CR LF and LF CR end a display line. A line
// that would grow past W characters ends at its last blank or TAB (the blank
// stays on the line, a blank in position W + 1 ends the line as well); a
// word longer than W is cut after W characters and the rest of it, up to the
// next blank, TAB or line end, is skipped.
#pragma once

#include <string_view>
#include <vector>

namespace voxmere {

struct DisplayCell {
  unsigned char byte;  // in the PC code page; a TAB is shown as a blank
  bool highlighted;
  bool operator==(const DisplayCell&) const = default;
};

using DisplayLine = std::vector<DisplayCell>;

// At most `maxLines` display lines of `text` for a line `width` cells wide.
std::vector<DisplayLine> displayLines(std::string_view text, int width, int maxLines = 1 << 30);

// The only display line a one-row line shows; the rest of the text is dropped.
DisplayLine firstDisplayLine(std::string_view text, int width);

}  // namespace voxmere
