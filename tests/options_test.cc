// voxmere's option table against what is made by hand beside it: the built
// program's --help, the bash completion and the manual page each name every
// option of the table.
#include "app/options.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/option_table_checks.h"
#include "tests/program_run.h"

namespace voxmere {
namespace {

using Row = OptionRow<Option>;

// The table's names, long and short, of the rows `wanted` takes.
std::set<std::string> namesOf(bool (*wanted)(const Row&)) {
  return optionNames(voxmereOptions(), wanted);
}

// What the completion script offers for the last of `words` (the command
// line after "voxmere").
std::set<std::string> completed(const std::vector<std::string>& words) {
  return completionOffers(std::string(VOXMERE_SOURCE_DIR) + "/packaging/bash-completion/voxmere",
                          "_voxmere", "voxmere", words);
}

TEST(OptionTable, TheHelpListsEveryOption) {
  ScratchBoard board;
  ProgramResult help = board.run({"--help"});
  ASSERT_EQ(help.exitCode, 0);
  for (const Row& row : voxmereOptions()) {
    EXPECT_NE(help.out.find(optionHelpEntry(row.shortName, row.name, row.value, row.help)),
              std::string::npos)
        << row.name;
  }
}

TEST(OptionTable, TheCompletionOffersEveryOptionAndNoOther) {
  EXPECT_EQ(completed({"-"}), namesOf([](const Row&) { return true; }));
  // After a leading option only those that may keep it company.
  const std::set<std::string> companions = namesOf([](const Row& row) { return !row.alone; });
  for (const Row& row : voxmereOptions()) {
    if (row.alone || row.key == Option::kEndOfOptions) continue;
    std::vector<std::string> words = {std::string(row.name)};
    if (!row.value.empty()) words.emplace_back("X");
    words.emplace_back("-");
    const std::set<std::string> offered = completed(words);
    EXPECT_TRUE(offered.contains("--")) << row.name;
    EXPECT_TRUE(std::includes(companions.begin(), companions.end(), offered.begin(), offered.end()))
        << row.name;
  }
}

TEST(OptionTable, TheManualPageDescribesEveryOption) {
  const std::vector<std::string> tags = optionTags(sourceFile("man/voxmere.1"));
  for (const Row& row : voxmereOptions()) {
    for (std::string_view name : {row.name, row.shortName}) {
      if (!name.empty()) {
        EXPECT_TRUE(tagsName(tags, name)) << name;
      }
    }
  }
}

}  // namespace
}  // namespace voxmere
