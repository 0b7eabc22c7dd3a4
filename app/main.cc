// voxmere BOARD NAME: writes WHO.RIP, today's callers, from Activity.001.
#include <unistd.h>

#include <chrono>
#include <clocale>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "app/locale_environment.h"
#include "app/run_program.h"
#include "runtime/interrupt.h"
#include "runtime/out_of_memory.h"
#include "runtime/posix_file_system.h"
#include "runtime/run_error.h"
#include "runtime/standard_descriptors.h"
#include "runtime/write_fully.h"
#include "ui/screen.h"

int main(int argc, char** argv) {
  using namespace voxmere;
  fillClosedStandardDescriptors();
  // Where not even the exception for a lack of memory can be made, the run
  // still ends as error 7 (a WHO.TMP it made stays, as after SIGKILL, for
  // the next run to remove).
  std::set_terminate([] {
    if (!terminatingForWantOfMemory()) std::abort();
    writeRunErrorReport(STDOUT_FILENO, RunError::kOutOfMemory,
                        ErrorPlace::of(SourcePlace::current()));
    writeFully(STDERR_FILENO, "voxmere: out of memory; free some memory, then run again\n");
    std::_Exit(kExitRunError);
  });
  installInterruptHandlers();
  // Only the character type: numbers keep the C locale's form. The board
  // name's bytes follow the codeset the environment names, installed or not.
  const bool installed = std::setlocale(LC_CTYPE, "") != nullptr;
  const EnvironmentLocale locale =
      environmentLocale([](const char* name) { return std::getenv(name); });
  ProcessInterrupts interrupts;
  PosixFileSystem files(interrupts);
  return runProgram(std::vector<std::string>(argv + 1, argv + argc),
                    {.files = files,
                     .interrupts = interrupts,
                     .openScreen = openScreen,
                     .clock = std::chrono::system_clock::now,
                     .utf8Arguments = locale.utf8,
                     .missingLocale = installed ? std::string() : locale.name});
}
