#include "velmora/platform/process.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace velmora::platform {

// The shell has split the line already.
std::vector<std::string> ProgramArguments(int argc, char** argv) { return std::vector<std::string>(argv, argv + argc); }

StandardStreams OpenClosedStandardStreams() {
  StandardStreams closed;
  bool* const was_closed[] = {&closed.input_was_closed, &closed.output_was_closed, &closed.error_was_closed};
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    *was_closed[fd] = true;
    // The lowest free descriptor is taken, which is fd, as those below it are open by now.
    const int opened = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (opened >= 0 && opened != fd) {
      ::dup2(opened, fd);
      ::close(opened);
    }
  }
  return closed;
}

Error CloseStandardOutput() {
  // A write that failed earlier leaves only the stream's error mark; its
  // reason is gone by now.
  const bool failed_before = std::ferror(stdout) != 0;
  errno = 0;
  if (std::fflush(stdout) != 0) return Error::FromSystem(errno != 0 ? errno : EIO);
  if (failed_before) return Error::FromSystem(EIO);
  // close() reports what a file system could only tell at the end (NFS).
  const int closed = ::close(STDOUT_FILENO);
  const int error = errno;
  const int null = ::open("/dev/null", O_WRONLY);
  if (null >= 0 && null != STDOUT_FILENO) {
    ::dup2(null, STDOUT_FILENO);
    ::close(null);
  }
  return closed == 0 || error == EINTR ? Error() : Error::FromSystem(error);
}

std::vector<std::string> ConsoleArguments(int argc, char** argv) { return ProgramArguments(argc, argv); }

}  // namespace velmora::platform
