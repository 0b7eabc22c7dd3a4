// MegaNums: the base-36 numbers of RIPscrip arguments, digits 0-9 then A-Z.
#pragma once

#include <optional>
#include <string_view>

namespace voxmere::preview {

// The value of `digits` (one to five of them), or nothing when there are no
// digits, too many, or a byte that is not a MegaNum digit. Lower-case letters
// are not digits: the protocol writes MegaNums in capitals.
std::optional<int> megaNum(std::string_view digits);

// What went wrong with a command's arguments.
enum class ArgumentFault { kNone, kTruncated, kBadNumber };

// Reads a command's fixed-width numeric arguments one after another, then
// its text. The first fault sticks; later numbers read as 0.
class ArgumentReader {
 public:
  explicit ArgumentReader(std::string_view arguments) : rest_(arguments) {}

  int number(int width);
  // The last number of a command whose arguments are numbers alone: up to
  // `width` digits, at least one ("!|cA" is colour 10). What follows the
  // digits is left for text().
  int lastNumber(int width);
  // Whatever follows the numbers read so far.
  std::string_view text() const { return rest_; }
  ArgumentFault fault() const { return fault_; }
  bool ok() const { return fault_ == ArgumentFault::kNone; }

 private:
  std::string_view rest_;
  ArgumentFault fault_ = ArgumentFault::kNone;
};

}  // namespace voxmere::preview
