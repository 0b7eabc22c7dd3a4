#include "testing/file_faults.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "runtime/interrupt.h"

namespace voxmere {

FileResult<size_t> SignalAfterCall::write(FileHandle handle, const char* data, size_t size) {
  FileResult<size_t> result = MemoryFileSystem::write(handle, data, size);
  after(FileCall::kWrite);
  return result;
}

FileError SignalAfterCall::flushToDisk(FileHandle handle) {
  return after(FileCall::kFlushToDisk, MemoryFileSystem::flushToDisk(handle));
}

FileError SignalAfterCall::rename(const std::string& from, const std::string& to) {
  return after(FileCall::kRename, MemoryFileSystem::rename(from, to));
}

FileError SignalAfterCall::flushFolder() {
  return after(FileCall::kFlushFolder, MemoryFileSystem::flushFolder());
}

FileError SignalAfterCall::removeEntry(const std::string& name) {
  return after(FileCall::kRemoveEntry, MemoryFileSystem::removeEntry(name));
}

FileError SignalAfterCall::after(FileCall call, FileError result) {
  if (call == call_ && ++seen_ == occurrence_) ::raise(SIGTERM);
  return result;
}

int exitCodeWithTheSignalAt(const SignalSite& site,
                            const std::function<SignalledRun(SignalAfterCall&)>& steps) {
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child < 0) return -1;
  if (child == 0) {
    installInterruptHandlers();
    SignalAfterCall signalled(site.call, site.occurrence);
    const SignalledRun run = steps(signalled);
    if (!run.asItShouldBe) {
      std::fprintf(stderr, "%s: exit %d; folder, report or notices not as they should be\n",
                   site.step, run.exitCode);
      std::_Exit(99);
    }
    std::_Exit(run.exitCode);
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace voxmere
