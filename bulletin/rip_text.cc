#include "bulletin/rip_text.h"

#include "runtime/byte_scan.h"

namespace voxmere {

namespace {

// The bytes that need care: a control byte, "\", "!", "|" or "@".
ByteChunk needsCare(ByteChunk chunk) {
  return bytesBelow(chunk, 0x20) | bytesEqual(chunk, 0x7F) | bytesEqual(chunk, '\\') |
         bytesEqual(chunk, '!') | bytesEqual(chunk, '|') | bytesEqual(chunk, '@');
}

// How many bytes pass before one that needs care.
size_t plainRun(std::string_view text) { return runOutside(text.data(), text.size(), needsCare); }

}  // namespace

bool isInertRipText(std::string_view text) {
  return !holdsAny(text.data(), text.size(), needsCare);
}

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
