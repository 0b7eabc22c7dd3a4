// What a drawing left out, counted for the one line at the end of a run.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace voxmere::preview {

class SkipTally {
 public:
  // One more of `what`: "|C", "|L (truncated)", "ANSI sequence" ...
  void add(std::string_view what);
  void addFallbacks(long characters) { fallbacks_ += characters; }
  // A remark about the whole file, said once however often it is added.
  void addNote(std::string_view note);

  bool empty() const { return counts_.empty() && fallbacks_ == 0 && notes_.empty(); }
  // "skipped 2 |C, 1 |L (truncated); fallback glyph for 3 characters", in
  // the order first met, then the notes, each after "; "; empty when
  // nothing was left out.
  std::string summary() const;

 private:
  std::vector<std::pair<std::string, long>> counts_;
  long fallbacks_ = 0;
  std::vector<std::string> notes_;
};

}  // namespace voxmere::preview
