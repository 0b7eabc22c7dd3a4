#include "app/locale_environment.h"

#include "runtime/file_system.h"

namespace voxmere {

bool namesUtf8Codeset(std::string_view localeName) {
  // A locale given as a path names its codeset in its last part.
  if (size_t slash = localeName.rfind('/'); slash != std::string_view::npos) {
    localeName.remove_prefix(slash + 1);
  }
  size_t dot = localeName.find('.');
  if (dot == std::string_view::npos) return false;
  std::string_view codeset = localeName.substr(dot + 1);
  codeset = codeset.substr(0, codeset.find('@'));
  std::string plain;
  for (char c : codeset) {
    if (c != '-' && c != '_') plain += c;
  }
  return equalsIgnoringAsciiCase(plain, "utf8");
}

EnvironmentLocale environmentLocale(const std::function<const char*(const char*)>& lookUp) {
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = lookUp(variable);
    if (value == nullptr || *value == '\0') continue;
    return {variable, value, namesUtf8Codeset(value)};
  }
  return {};
}

}  // namespace voxmere
