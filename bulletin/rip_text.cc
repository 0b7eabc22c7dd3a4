#include "bulletin/rip_text.h"

namespace voxmere {

std::string inertRipText(std::string_view text) {
  std::string inert;
  inert.reserve(text.size() + 8);
  for (char c : text) {
    auto byte = static_cast<unsigned char>(c);
    if (c == '\\') {
      inert += "\\\\";
    } else if (c == '!' || c == '|') {
      inert += "\\!";
    } else if (byte < 0x20 || byte == 0x7F) {
      inert += ' ';
    } else {
      inert += c;
    }
  }
  return inert;
}

}  // namespace voxmere
