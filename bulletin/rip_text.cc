#include "bulletin/rip_text.h"

#include "runtime/byte_scan.h"

namespace voxmere {

namespace {

// How many bytes pass before one that needs care: a control byte, "\", "!",
// "|" or "@".
size_t plainRun(std::string_view text) {
  return runOutside(text.data(), text.size(), [](ByteChunk chunk) {
    return bytesBelow(chunk, 0x20) | bytesEqual(chunk, 0x7F) | bytesEqual(chunk, '\\') |
           bytesEqual(chunk, '!') | bytesEqual(chunk, '|') | bytesEqual(chunk, '@');
  });
}

}  // namespace

bool isInertRipText(std::string_view text) { return plainRun(text) == text.size(); }

void appendInertRipText(std::string& out, std::string_view text) {
  while (!text.empty()) {
    // Ordinary bytes go over in runs.
    size_t run = plainRun(text);
    out.append(text.data(), run);
    if (run == text.size()) return;
    char c = text[run];
    text.remove_prefix(run + 1);
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '!' || c == '|') {
      out += "\\!";
    } else if (c == '@') {
      out += kAtLookAlike;
    } else {
      out += ' ';  // a control byte
    }
  }
}

}  // namespace voxmere
