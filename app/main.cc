// voxmere BOARD NAME: writes WHO.RIP, today's callers, from Activity.001.
#include <langinfo.h>

#include <clocale>
#include <cstring>
#include <string>
#include <vector>

#include "app/run_program.h"
#include "runtime/interrupt.h"
#include "runtime/number.h"
#include "runtime/posix_file_system.h"
#include "runtime/standard_descriptors.h"
#include "ui/screen.h"

int main(int argc, char** argv) {
  using namespace voxmere;
  fillClosedStandardDescriptors();
  installInterruptHandlers();
  // Only the character type: numbers keep the C locale's form.
  std::setlocale(LC_CTYPE, "");
  PosixFileSystem files;
  return runProgram(std::vector<std::string>(argv + 1, argv + argc),
                    {.files = files,
                     .openScreen = openScreen,
                     .today = [] { return dateText(); },
                     .utf8Arguments = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0});
}
