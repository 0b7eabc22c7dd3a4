#include "bulletin/rip_text.h"

#include <array>

namespace voxmere {

namespace {

constexpr auto kNeedsCare = [] {
  std::array<bool, 256> care{};
  for (int byte = 0; byte < 0x20; ++byte) care[byte] = true;
  care[0x7F] = care['\\'] = care['!'] = care['|'] = true;
  return care;
}();

}  // namespace

void appendInertRipText(std::string& out, std::string_view text) {
  while (!text.empty()) {
    // Ordinary bytes go over in runs.
    size_t run = 0;
    while (run < text.size() && !kNeedsCare[static_cast<unsigned char>(text[run])]) ++run;
    out.append(text.data(), run);
    if (run == text.size()) return;
    char c = text[run];
    text.remove_prefix(run + 1);
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '!' || c == '|') {
      out += "\\!";
    } else {
      out += ' ';  // a control byte
    }
  }
}

std::string inertRipText(std::string_view text) {
  std::string inert;
  appendInertRipText(inert, text);
  return inert;
}

}  // namespace voxmere
