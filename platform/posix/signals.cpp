#include "velmora/platform/signals.h"

#include <errno.h>
#include <signal.h>

#include <csignal>
#include <cstdlib>
#include <iterator>

namespace velmora::platform {
namespace {

volatile std::sig_atomic_t requested = 0;

constexpr int kRequests[] = {SIGINT, SIGTERM, SIGHUP};
// Which of kRequests are caught (the others were ignored from the start).
volatile std::sig_atomic_t caught[std::size(kRequests)] = {};

// The first request is noted, and every caught request then finds the
// system's own action again: a second one, of whichever kind, ends the
// program at once. (sigaction() may be called in a handler.)
void NoteRequest(int signal) {
  if (requested == 0) requested = signal;
  struct sigaction action = {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  for (std::size_t i = 0; i < std::size(kRequests); ++i) {
    if (caught[i] != 0) ::sigaction(kRequests[i], &action, nullptr);
  }
}

}  // namespace

void CatchStopRequests() {
  for (std::size_t i = 0; i < std::size(kRequests); ++i) {
    const int signal = kRequests[i];
    struct sigaction before;
    if (::sigaction(signal, nullptr, &before) != 0 || before.sa_handler == SIG_IGN) continue;
    caught[i] = 1;
    struct sigaction action = {};
    action.sa_handler = NoteRequest;
    // The others wait while the handler runs, so that the one after the
    // first finds the system's action.
    sigemptyset(&action.sa_mask);
    for (const int other : kRequests) sigaddset(&action.sa_mask, other);
    // No SA_RESTART: a call that waits (a FIFO, a full pipe) is
    // interrupted, so that the export can end in order. SA_RESETHAND as
    // well as the handler's own reset: the same request twice at once.
    action.sa_flags = SA_RESETHAND;
    ::sigaction(signal, &action, nullptr);
  }
}

int StopRequest() { return requested; }

bool RetryAfterInterruption() { return requested == 0; }

bool InterruptedByStopRequest(std::int64_t code) { return code == EINTR && requested != 0; }

void EndAsStopRequestWould(int signal) {
  struct sigaction action = {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  ::sigaction(signal, &action, nullptr);
  sigset_t unblock;
  sigemptyset(&unblock);
  sigaddset(&unblock, signal);
  ::sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
  ::raise(signal);
  std::_Exit(128 + signal);  // a signal whose action is not to end the program
}

void IgnoreFileSizeSignal() { ::signal(SIGXFSZ, SIG_IGN); }

}  // namespace velmora::platform
