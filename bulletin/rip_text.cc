#include "bulletin/rip_text.h"

#include <array>

namespace voxmere {
namespace {

// What each byte becomes; an empty entry keeps the byte as it is.
constexpr std::array<std::string_view, 256> kReplacements = [] {
  std::array<std::string_view, 256> table{};
  for (int byte = 0; byte < 0x20; ++byte) table[byte] = " ";
  table[0x7F] = " ";
  table['\\'] = "\\\\";
  table['!'] = "\\!";
  table['|'] = "\\!";
  return table;
}();

constexpr std::array<bool, 256> kReplaced = [] {
  std::array<bool, 256> replaced{};
  for (int byte = 0; byte < 256; ++byte) replaced[byte] = !kReplacements[byte].empty();
  return replaced;
}();

}  // namespace

void appendInertRipText(std::string& out, std::string_view text) {
  // Bytes that stay go over in runs: rows are mostly plain text.
  size_t runStart = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (!kReplaced[static_cast<unsigned char>(text[i])]) continue;
    std::string_view replacement = kReplacements[static_cast<unsigned char>(text[i])];
    out.append(text.data() + runStart, i - runStart);
    out.append(replacement);
    runStart = i + 1;
  }
  out.append(text.data() + runStart, text.size() - runStart);
}

std::string inertRipText(std::string_view text) {
  std::string inert;
  inert.reserve(text.size() + 8);
  appendInertRipText(inert, text);
  return inert;
}

}  // namespace voxmere
