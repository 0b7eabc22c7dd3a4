#include "runtime/option_table_checks.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <sstream>
#include <stdexcept>

namespace voxmere {
namespace {

std::string roff(std::string_view name) {
  std::string escaped;
  for (char c : name) escaped += c == '-' ? std::string("\\-") : std::string(1, c);
  return escaped;
}

// What `arguments` print on standard output, run without a shell.
std::string outputOf(const std::vector<std::string>& arguments) {
  int pipe[2];
  if (::pipe(pipe) != 0) throw std::runtime_error("no pipe");
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(pipe[1], STDOUT_FILENO);
    ::close(pipe[0]);
    ::close(pipe[1]);
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
      argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(pipe[1]);
  std::string output;
  char buffer[4096];
  for (ssize_t got; (got = ::read(pipe[0], buffer, sizeof buffer)) > 0;) output.append(buffer, got);
  ::close(pipe[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    throw std::runtime_error("the completion did not run: " + output);
  }
  return output;
}

}  // namespace

std::vector<std::string> optionTags(const std::string& manualPage) {
  const size_t start = manualPage.find("\n.SH OPTIONS\n");
  if (start == std::string::npos) return {};
  const std::string options =
      manualPage.substr(start, manualPage.find("\n.SH ", start + 1) - start);
  std::vector<std::string> tags;
  for (size_t at = options.find("\n.TP\n"); at != std::string::npos;
       at = options.find("\n.TP\n", at + 1)) {
    const size_t tag = at + 5;
    tags.push_back(options.substr(tag, options.find('\n', tag) - tag) + " ");
  }
  return tags;
}

bool tagsName(const std::vector<std::string>& tags, std::string_view name) {
  const std::string word = roff(name);
  return std::any_of(tags.begin(), tags.end(), [&](const std::string& tag) {
    for (size_t at = tag.find(word); at != std::string::npos; at = tag.find(word, at + 1)) {
      const char before = at == 0 ? ' ' : tag[at - 1];
      const char after = tag[at + word.size()];
      if ((before == ' ' || before == '"') && (after == ' ' || after == '"')) return true;
    }
    return false;
  });
}

std::set<std::string> completionOffers(const std::string& script, const std::string& function,
                                       const std::string& command,
                                       const std::vector<std::string>& words) {
  const std::string run = R"(
    source "$1"
    shift
    COMP_WORDS=(")" + command +
                          R"(" "$@")
    COMP_CWORD=$#
    )" + function + " " + command +
                          R"( "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf '%s\n' "${COMPREPLY[@]}")";
  std::vector<std::string> arguments = {"/bin/bash", "--norc",     "--noprofile", "-c",
                                        run,         "completion", script};
  arguments.insert(arguments.end(), words.begin(), words.end());
  std::set<std::string> offered;
  std::istringstream lines(outputOf(arguments));
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty()) offered.insert(line);
  }
  return offered;
}

}  // namespace voxmere
