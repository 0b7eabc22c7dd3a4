#include "runtime/option_table.h"

#include <gtest/gtest.h>

namespace voxmere {
namespace {

enum class Key { kAll, kName, kHelp };

constexpr OptionRow<Key> kRows[] = {
    {Key::kAll, "--all", "", "", "", "every one"},
    {Key::kName, "--name", "", "NAME", "a name", "this one"},
    {Key::kHelp, "--help", "-h", "", "", "show this text", true},
};

TEST(OptionTable, ArgumentsNameTheirRow) {
  struct Case {
    const char* argument;
    const OptionRow<Key>* exactly;
    const OptionRow<Key>* inAnyCase;
  } cases[] = {
      {"--all", &kRows[0], &kRows[0]}, {"--ALL", nullptr, &kRows[0]},
      {"--Name", nullptr, &kRows[1]},  {"-h", &kRows[2], &kRows[2]},
      {"-H", nullptr, &kRows[2]},      {"--help", &kRows[2], &kRows[2]},
      {"--al", nullptr, nullptr},      {"--all=1", nullptr, nullptr},
      {"all", nullptr, nullptr},       {"-", nullptr, nullptr},
      {"", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(optionSpelled(std::span(kRows), c.argument), c.exactly) << c.argument;
    EXPECT_EQ(optionInAnyCase(std::span(kRows), c.argument), c.inAnyCase) << c.argument;
  }
}

// The row a mistyped argument looks like, for the refusal's hint.
TEST(OptionTable, AMistypedArgumentIsTakenForTheRowItLooksLike) {
  struct Case {
    const char* argument;
    const OptionRow<Key>* meant;
  } cases[] = {
      {"--ALL", &kRows[0]}, {"-all", &kRows[0]},  {"--all=1", &kRows[0]}, {"-Name=x", &kRows[1]},
      {"-H", &kRows[2]},    {"-help", &kRows[2]}, {"--help=", &kRows[2]}, {"--al", nullptr},
      {"-x", nullptr},      {"--", nullptr},      {"-", nullptr},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(optionMeant(std::span(kRows), c.argument), c.meant) << c.argument;
  }
}

TEST(OptionTable, HelpEntriesStandInTwoColumns) {
  struct Case {
    const char* shortName;
    const char* name;
    const char* value;
    const char* help;
    const char* entry;
  } cases[] = {
      {"", "--bbs", "", "also write it", "  --bbs          also write it\n"},
      {"-h", "--help", "", "show this text", "  -h, --help     show this text\n"},
      {"", "--hide", "NAME", "leave out NAME", "  --hide NAME    leave out NAME\n"},
      // The help wraps at 78 columns, each line under the first.
      {"", "--x", "",
       "one two three four five six seven eight nine ten eleven twelve thirteen fourteen",
       "  --x            one two three four five six seven eight nine ten eleven\n"
       "                 twelve thirteen fourteen\n"},
      // A line of 78 columns is whole; a word that would make it 79 goes on.
      {"", "--x", "", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa bb",
       "  --x            aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa bb\n"},
      {"", "--x", "", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa bb",
       "  --x            aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\n"
       "                 bb\n"},
      // Names wider than their column put the help on a line of its own.
      {"", "--a-long-option", "WORD", "what it does",
       "  --a-long-option WORD\n"
       "                 what it does\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(optionHelpEntry(c.shortName, c.name, c.value, c.help), c.entry) << c.name;
  }
  EXPECT_EQ(optionHelpList(std::span(kRows)),
            "  --all          every one\n"
            "  --name NAME    this one\n"
            "  -h, --help     show this text\n");
}

}  // namespace
}  // namespace voxmere
