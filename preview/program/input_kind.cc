#include "preview/program/input_kind.h"

namespace voxmere::preview {

std::optional<InputKind> guessInputKind(std::string_view head, bool ended) {
  head = head.substr(0, kKindGuessBytes);
  bool lineStart = true;
  for (size_t at = 0; at + 1 < head.size(); ++at) {
    char c = head[at];
    if (head[at + 1] == '|' && (c == '\x01' || c == '\x02' || (c == '!' && lineStart))) {
      return InputKind::kRipscrip;
    }
    lineStart = c == '\r' || c == '\n' || (c == '\f' && lineStart);
  }
  if (ended || head.size() == kKindGuessBytes) return InputKind::kDisplayFile;
  return std::nullopt;
}

}  // namespace voxmere::preview
