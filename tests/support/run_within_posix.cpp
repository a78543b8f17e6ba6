#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "run_within.h"

namespace velmora::testing {

std::optional<std::string> RunWithin(std::chrono::seconds limit, const std::string& what,
                                     const std::function<std::string()>& work) {
  int ends[2];
  if (::pipe(ends) != 0) return "(no pipe for the child that runs " + what + ")";
  const pid_t child = ::fork();
  if (child < 0) {
    ::close(ends[0]);
    ::close(ends[1]);
    return "(no child to run " + what + ")";
  }
  if (child == 0) {
    ::close(ends[0]);
    const std::string text = work();
    for (std::size_t put = 0; put < text.size();) {
      const ssize_t n = ::write(ends[1], text.data() + put, text.size() - put);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) ::_exit(2);
      put += static_cast<std::size_t>(n);
    }
    ::_exit(0);  // not exit(): the parent's buffers and handlers are not the child's to run
  }
  ::close(ends[1]);
  const auto deadline = std::chrono::steady_clock::now() + limit;
  std::string text;
  bool finished = false;
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd readable = {ends[0], POLLIN, 0};
    const int ready = ::poll(&readable, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    char buffer[4096];
    const ssize_t n = ::read(ends[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      finished = true;  // the child closed its end: it has ended
      break;
    }
    text.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(ends[0]);
  if (!finished) ::kill(child, SIGKILL);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (!finished) return std::nullopt;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    return text + "(the child that ran " + what + " ended with status " + std::to_string(status) + ")";
  }
  return text;
}

}  // namespace velmora::testing
