#include "preview/skipped/skip_tally.h"

namespace voxmere::preview {
namespace {

// Garbage can name endless different commands; past this many kinds the
// rest are counted together.
constexpr size_t kMostKinds = 40;
constexpr const char* kOthers = "other commands";

}  // namespace

void SkipTally::add(std::string_view what) {
  for (auto& [name, count] : counts_) {
    if (name == what) {
      ++count;
      return;
    }
  }
  if (counts_.size() < kMostKinds) {
    counts_.emplace_back(what, 1);
    return;
  }
  for (auto& [name, count] : counts_) {
    if (name == kOthers) {
      ++count;
      return;
    }
  }
  counts_.emplace_back(kOthers, 1);
}

void SkipTally::addNote(std::string_view note) {
  for (const std::string& known : notes_) {
    if (known == note) return;
  }
  notes_.emplace_back(note);
}

std::string SkipTally::summary() const {
  std::string line;
  for (const auto& [name, count] : counts_) {
    line += line.empty() ? "skipped " : ", ";
    line += std::to_string(count) + " " + name;
  }
  if (fallbacks_ > 0) {
    if (!line.empty()) line += "; ";
    line += "fallback glyph for " + std::to_string(fallbacks_) +
            (fallbacks_ == 1 ? " character" : " characters");
  }
  for (const std::string& note : notes_) {
    if (!line.empty()) line += "; ";
    line += note;
  }
  return line;
}

}  // namespace voxmere::preview
