// voxmere-preview [--page N | --all-pages] FILE [OUTPUT]: a RIPscrip file as
// PNG pages.
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <exception>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "preview/program/run_preview.h"
#include "runtime/interrupt.h"
#include "runtime/out_of_memory.h"
#include "runtime/posix_file_system.h"
#include "runtime/standard_descriptors.h"
#include "runtime/write_fully.h"

namespace {

// A page's temporary file is never open while the run asks for memory, so a
// run that ends here leaves none.
constexpr std::string_view kOutOfMemory =
    "voxmere-preview: out of memory; free some memory, then run again\n";

}  // namespace

int main(int argc, char** argv) {
  using namespace voxmere::preview;
  voxmere::fillClosedStandardDescriptors();
  // Where not even the exception for a lack of memory can be made.
  std::set_terminate([] {
    if (!voxmere::terminatingForWantOfMemory()) std::abort();
    voxmere::writeFully(STDERR_FILENO, kOutOfMemory);
    std::_Exit(kExitFileFailed);
  });
  // A closed pipe and a file size limit come back as the write's error,
  // which names them, rather than ending the program mid-page.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
  // No handler here records an ending signal (each ends the program as its
  // default does), so a call that a signal cut short is just tried again.
  const voxmere::ProcessInterrupts interrupts;
  voxmere::PosixFileSystem files(interrupts);
  ProcessSignalHold signals;
  try {
    Outcome outcome = runPreview(std::vector<std::string>(argv + 1, argv + argc),
                                 {.files = files,
                                  .standardInput = STDIN_FILENO,
                                  .fontFiles = installedFontFiles(files, carriedFontFolder(files)),
                                  .signals = signals,
                                  .processId = static_cast<long>(::getpid()),
                                  .errorsToATerminal = ::isatty(STDERR_FILENO) == 1});
    return deliver(outcome, STDOUT_FILENO, STDERR_FILENO);
  } catch (const std::bad_alloc&) {
    voxmere::writeFully(STDERR_FILENO, kOutOfMemory);
    return kExitFileFailed;
  }
}
