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

#include "tests/program_run.h"

namespace voxmere {
namespace {

using Row = OptionRow<Option>;

// The table's names, short and long.
std::set<std::string> namesOf(bool (*wanted)(const Row&)) {
  std::set<std::string> names;
  for (const Row& row : voxmereOptions()) {
    if (!wanted(row)) continue;
    names.emplace(row.name);
    if (!row.shortName.empty()) names.emplace(row.shortName);
  }
  return names;
}

// What the completion script offers for the last of `words` (the command
// line after "voxmere"), run under bash as a completion runs.
std::set<std::string> completed(const std::vector<std::string>& words) {
  const std::string script = R"(
    source "$1"
    shift
    COMP_WORDS=(voxmere "$@")
    COMP_CWORD=$#
    _voxmere voxmere "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf '%s\n' "${COMPREPLY[@]}")";
  std::vector<std::string> arguments = {
      "--norc",     "--noprofile",
      "-c",         script,
      "completion", std::string(VOXMERE_SOURCE_DIR) + "/packaging/bash-completion/voxmere"};
  arguments.insert(arguments.end(), words.begin(), words.end());
  ScratchBoard board;
  RunOptions bash;
  bash.program = "/bin/bash";
  ProgramResult result = board.run(arguments, bash);
  EXPECT_EQ(result.exitCode, 0) << result.err;
  std::set<std::string> offered;
  std::istringstream lines(result.out);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty()) offered.insert(line);
  }
  return offered;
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
  const std::string page = sourceFile("man/voxmere.1");
  const size_t start = page.find("\n.SH OPTIONS\n");
  ASSERT_NE(start, std::string::npos);
  const std::string options = page.substr(start, page.find("\n.SH ", start + 1) - start);
  // An option in roff: every dash escaped.
  auto roff = [](std::string_view name) {
    std::string escaped;
    for (char c : name) escaped += c == '-' ? std::string("\\-") : std::string(1, c);
    return escaped;
  };
  // The tags of its paragraphs: the line after each .TP.
  std::vector<std::string> tags;
  for (size_t at = options.find("\n.TP\n"); at != std::string::npos;
       at = options.find("\n.TP\n", at + 1)) {
    const size_t tag = at + 5;
    tags.push_back(options.substr(tag, options.find('\n', tag) - tag) + " ");
  }
  for (const Row& row : voxmereOptions()) {
    for (std::string_view name : {row.name, row.shortName}) {
      if (name.empty()) continue;
      const std::string word = roff(name);
      EXPECT_TRUE(std::any_of(tags.begin(), tags.end(), [&](const std::string& tag) {
        for (size_t at = tag.find(word); at != std::string::npos; at = tag.find(word, at + 1)) {
          const char before = tag[at - 1];
          const char after = tag[at + word.size()];
          if ((before == ' ' || before == '"') && (after == ' ' || after == '"')) return true;
        }
        return false;
      })) << name;
    }
  }
}

}  // namespace
}  // namespace voxmere
