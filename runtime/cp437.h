// Board names are bytes in the PC code page 437; the terminal speaks Unicode.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace voxmere {

// The character a PC text screen shows for `byte`: ASCII for 32-126, the
// code page's glyphs for 1-31, 127 and 128-255, and a blank for NUL.
char32_t cp437Character(unsigned char byte);

// Text typed on a UTF-8 terminal, in the code page.
struct Utf8InCp437 {
  // The bytes in CP437; nullopt when they are not valid UTF-8 or hold only
  // ASCII, and so are taken as they are.
  std::optional<std::string> text;
  // The first character that CP437 lacks (0 for none); `text` is nullopt then.
  char32_t missing = 0;
};
Utf8InCp437 cp437FromUtf8(std::string_view bytes);

// A character written in UTF-8.
std::string utf8Of(char32_t character);

}  // namespace voxmere
