// Whether a file is a RIPscrip scene or a text display file, told by its
// content rather than by its name.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace voxmere::preview {

enum class InputKind { kRipscrip, kDisplayFile };

// The bytes at the start of a file that the guess looks at, at most.
inline constexpr size_t kKindGuessBytes = 64 * 1024;

// RIPscrip when a line of `head` starts with "!|" (after form feeds, as
// WHO.RIP's first lines do) or holds Ctrl-A or Ctrl-B followed by "|";
// nothing while `head` may still grow into one (`ended` false and less
// than kKindGuessBytes); a text display file otherwise. Lines end at CR or
// LF.
std::optional<InputKind> guessInputKind(std::string_view head, bool ended);

}  // namespace voxmere::preview
