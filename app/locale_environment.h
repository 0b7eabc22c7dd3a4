// The character set the environment names for the board name's bytes.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace voxmere {

// The locale of character types as the environment names it: the first of
// LC_ALL, LC_CTYPE and LANG that is set and not empty.
struct EnvironmentLocale {
  std::string variable;  // empty when none is set: the C locale
  std::string name;
  // The name's codeset (after ".", before "@") is UTF-8, in any letter
  // case, with or without the dash. A name without a codeset is not UTF-8,
  // whether or not the locale is installed.
  bool utf8 = false;
};

bool namesUtf8Codeset(std::string_view localeName);

// `lookUp` gives a variable's value, or null when it is not set.
EnvironmentLocale environmentLocale(const std::function<const char*(const char*)>& lookUp);

}  // namespace voxmere
