// voxmere-preview [--page N] FILE [OUTPUT]: a RIPscrip file as PNG pages.
#include <unistd.h>

#include <csignal>
#include <string>
#include <vector>

#include "preview/command_line.h"
#include "runtime/standard_descriptors.h"

int main(int argc, char** argv) {
  using namespace voxmere::preview;
  voxmere::fillClosedStandardDescriptors();
  // A closed pipe comes back as the write's error, which names it.
  std::signal(SIGPIPE, SIG_IGN);
  std::vector<std::string> arguments(argv + 1, argv + argc);
  Outcome outcome = runPreview(arguments, stdin, debianFontFiles());
  return deliver(outcome, STDOUT_FILENO, STDERR_FILENO);
}
