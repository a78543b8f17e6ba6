#include "velmora/platform/process.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

// CloseStandardOutput is in console.cpp, beside standard output's buffer.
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

std::vector<std::string> ConsoleArguments(int argc, char** argv) { return ProgramArguments(argc, argv); }

}  // namespace velmora::platform
