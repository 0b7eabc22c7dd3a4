#include "app/locale_environment.h"

#include <gtest/gtest.h>

#include <map>

namespace voxmere {
namespace {

TEST(LocaleEnvironment, TheCodesetOfTheNameDecides) {
  struct Case {
    const char* name;
    bool utf8;
  } cases[] = {
      {"tr_TR.UTF-8", true},
      {"C.UTF-8", true},
      {"C.utf8", true},
      {"de_DE.utf-8@euro", true},
      {"sr_RS.UTF_8@latin", true},
      {"/opt/locales/x.UTF-8", true},
      // A locale given as a path: a dot in a folder's name is no codeset.
      {"/opt/locales.d/tr_TR.UTF-8", true},
      {"/opt/locales.d/tr_TR", false},
      {"/opt/locales.UTF-8/tr_TR", false},
      {"tr_TR", false},
      {"C", false},
      {"POSIX", false},
      {"de_DE@euro", false},
      {"tr_TR.ISO-8859-9", false},
      {"en_US.UTF-16", false},
      {"x.UTF-8x", false},
      {"UTF-8", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(namesUtf8Codeset(c.name), c.utf8) << c.name;
}

TEST(LocaleEnvironment, TheFirstVariableSetAndNotEmptyCounts) {
  struct Case {
    std::map<std::string, std::string> environment;
    const char* variable;
    bool utf8;
  } cases[] = {
      {{}, "", false},
      {{{"LANG", "tr_TR.UTF-8"}}, "LANG", true},
      {{{"LANG", "tr_TR.UTF-8"}, {"LC_CTYPE", "C"}}, "LC_CTYPE", false},
      {{{"LANG", "C"}, {"LC_CTYPE", "tr_TR.UTF-8"}, {"LC_ALL", "tr_TR"}}, "LC_ALL", false},
      {{{"LANG", "C.UTF-8"}, {"LC_ALL", ""}}, "LANG", true},
      {{{"LC_ALL", "C.UTF-8"}, {"LC_CTYPE", ""}, {"LANG", "C"}}, "LC_ALL", true},
  };
  for (const Case& c : cases) {
    EnvironmentLocale locale = environmentLocale([&](const char* variable) -> const char* {
      auto found = c.environment.find(variable);
      return found == c.environment.end() ? nullptr : found->second.c_str();
    });
    EXPECT_EQ(locale.variable, c.variable);
    EXPECT_EQ(locale.utf8, c.utf8) << locale.name;
    if (!locale.variable.empty()) {
      EXPECT_EQ(locale.name, c.environment.at(c.variable));
    }
  }
}

}  // namespace
}  // namespace voxmere
