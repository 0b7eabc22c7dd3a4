// Drawing the pieces of a window through the terminal seam.
#pragma once

#include <string_view>

#include "ui/display_rule.h"
#include "ui/layout.h"
#include "ui/terminal.h"

namespace voxmere {

// The window colours: black on light grey inside, a marked character red.
inline constexpr Colours kWindowColours{PcColour::kBlack, PcColour::kLightGrey};
inline constexpr PcColour kHighlightColour = PcColour::kRed;
inline constexpr Colours kButtonColours{PcColour::kWhite, PcColour::kBlue};

enum class FrameLine { kSingle, kDouble };

// The character shown for a byte of a text in the PC code page.
char32_t displayedCharacter(unsigned char byte);

void fillRect(Terminal& terminal, const Rect& rect, Colours colours);
// The frame around the edge of `rect`, one cell thick.
void drawFrame(Terminal& terminal, const Rect& rect, FrameLine line, Colours colours);
// An ASCII title in the top side of the frame `rect`.
void drawTitle(Terminal& terminal, const Rect& rect, std::string_view title, Colours colours);
// One row: all of `rect`'s cells blanked, then the display line from its
// first cell, marked characters in the highlight colour.
void drawDisplayLine(Terminal& terminal, const Rect& rect, const DisplayLine& line,
                     Colours colours);

}  // namespace voxmere
