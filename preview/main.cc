// voxmere-preview [--page N] FILE [OUTPUT]: a RIPscrip file as PNG pages.
#include <cstdio>
#include <string>
#include <vector>

#include "preview/command_line.h"

int main(int argc, char** argv) {
  using namespace voxmere::preview;
  std::vector<std::string> arguments(argv + 1, argv + argc);
  Outcome outcome = runPreview(arguments, stdin, debianFontFiles());
  std::fputs(outcome.standardOutput.c_str(), stdout);
  std::fputs(outcome.standardError.c_str(), stderr);
  return outcome.exitCode;
}
