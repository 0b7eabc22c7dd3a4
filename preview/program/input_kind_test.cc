#include "preview/program/input_kind.h"

#include <gtest/gtest.h>

#include <string>

namespace voxmere::preview {
namespace {

TEST(InputKind, ToldByTheContent) {
  const struct {
    const char* what;
    std::string head;
    bool ended;
    std::optional<InputKind> kind;
  } kCases[] = {
      {"WHO.RIP's start", "\f\r\n!|1K\r\n!|*\r\n", false, InputKind::kRipscrip},
      {"a command after a form feed", "\f!|c01", false, InputKind::kRipscrip},
      {"a command on a later line", "hello\r\nthere\n!|c01", false, InputKind::kRipscrip},
      {"Ctrl-A", "text \x01|c01", false, InputKind::kRipscrip},
      {"Ctrl-B", "\x02|c01", false, InputKind::kRipscrip},
      {"!| inside a line", "say !| here\r\n", true, InputKind::kDisplayFile},
      {"WHO.BBS's start", "@CLS@@0E@Callers to HARBOR\r\n", true, InputKind::kDisplayFile},
      {"an empty file", "", true, InputKind::kDisplayFile},
      {"text, more to come", "@CLS@hello\r\n", false, std::nullopt},
      {"64 KiB of text", std::string(kKindGuessBytes, 'x'), false, InputKind::kDisplayFile},
      {"a command past 64 KiB", std::string(kKindGuessBytes, '\n') + "!|c01", false,
       InputKind::kDisplayFile},
  };
  for (const auto& c : kCases) EXPECT_EQ(guessInputKind(c.head, c.ended), c.kind) << c.what;
}

}  // namespace
}  // namespace voxmere::preview
