// Board names are bytes in the PC code page 437; the terminal speaks Unicode.
#pragma once

namespace voxmere {

// The character a PC text screen shows for `byte`: ASCII for 32-126, the
// code page's glyphs for 1-31, 127 and 128-255, and a blank for NUL.
char32_t cp437Character(unsigned char byte);

}  // namespace voxmere
