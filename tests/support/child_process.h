// The real console edition as a child process, for what only a process
// shows: its standard streams as the system gives them, signals, resource
// limits, concurrent runs. Every run has a deadline: a child that does not
// end by then is killed and the run reported as timed out, so that a test
// fails instead of hanging.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace velmora::testing {

struct ChildRun {
  bool timed_out = false;
  int exit_status = -1;  // when it exited
  int signal = 0;        // when a signal ended it
  std::string err;       // what it wrote to standard error
};

struct ChildOptions {
  // Runs in the child before the program starts (resource limits, signal
  // dispositions); async-signal-safe calls only.
  std::function<void()> in_child;
  int standard_output = -1;  // the descriptor the child's standard output is; -1: the null device
  // Runs in the parent while the child runs, with its process number.
  std::function<void(pid_t)> while_running;
  std::chrono::milliseconds deadline{20000};
};

inline ChildRun RunChild(const std::vector<std::string>& args, const ChildOptions& options = {}) {
  ChildRun run;
  int err_pipe[2];
  if (::pipe2(err_pipe, O_CLOEXEC) != 0) return run;
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(VELMORA_EXPORT_BINARY));
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int out = options.standard_output >= 0 ? options.standard_output : ::open("/dev/null", O_WRONLY);
    ::dup2(out, STDOUT_FILENO);
    ::dup2(err_pipe[1], STDERR_FILENO);
    if (options.in_child) options.in_child();
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(err_pipe[1]);
  const auto deadline = std::chrono::steady_clock::now() + options.deadline;
  if (options.while_running) options.while_running(pid);
  // Standard error is read until it closes, then the child is waited for,
  // both against the deadline.
  char buffer[4096];
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd ready{err_pipe[0], POLLIN, 0};
    if (left.count() <= 0 || ::poll(&ready, 1, static_cast<int>(left.count())) == 0) {
      run.timed_out = true;
      break;
    }
    const ssize_t got = ::read(err_pipe[0], buffer, sizeof buffer);
    if (got <= 0) break;
    run.err.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(err_pipe[0]);
  int status = 0;
  while (!run.timed_out && ::waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() >= deadline) run.timed_out = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (run.timed_out) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    return run;
  }
  if (WIFEXITED(status)) run.exit_status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
  return run;
}

}  // namespace velmora::testing
