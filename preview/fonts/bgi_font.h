// The BGI stroked font format (.CHR), in which a DOS RIPscrip terminal
// keeps its stroked fonts 1-10 (TRIP.CHR ... BOLD.CHR):
//   "PK" 8 8, a description up to a 0x1A byte, the header's size (16 bits,
//   little-endian) and the font's name; at the header's size, the stroke
//   header: '+', the number of characters (16 bits), a byte, the first
//   character, the offset of the strokes from the stroke header (16 bits),
//   the scan flag and the heights from the origin to the capitals' top,
//   the baseline and the descenders' end (signed bytes), five bytes; then
//   an offset into the strokes (16 bits) and a width (a byte) for each
//   character. A character's strokes are two bytes each: a 7-bit signed x
//   and y (upwards) with the high bits as the operation: end (0 0), scan
//   (0 1, nothing drawn), move to (1 0) or draw to (1 1).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "preview/fonts/stroke_font.h"

namespace voxmere::preview {

// No BGI font file comes near this; a larger file is refused unread.
inline constexpr size_t kLargestBgiFont = 256 * 1024;

// The font in `bytes`, or nothing and `error` saying what is wrong (too
// short, no signature, an offset past the end, too many characters, a
// character without its end). Never reads outside `bytes`.
std::optional<StrokeFont> readBgiFont(std::string_view bytes, std::string& error);

}  // namespace voxmere::preview
