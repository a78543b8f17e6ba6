#include "velmora/platform/signals.h"

#include <signal.h>

#include <csignal>
#include <cstdlib>
#include <initializer_list>

namespace velmora::platform {
namespace {

volatile std::sig_atomic_t requested = 0;

void NoteRequest(int signal) {
  if (requested == 0) requested = signal;
}

}  // namespace

void CatchStopRequests() {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction before;
    if (::sigaction(signal, nullptr, &before) != 0 || before.sa_handler == SIG_IGN) continue;
    struct sigaction action = {};
    action.sa_handler = NoteRequest;
    sigemptyset(&action.sa_mask);
    // Calls go on as if uninterrupted; the next request finds the system's
    // own action again.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    ::sigaction(signal, &action, nullptr);
  }
}

int StopRequest() { return requested; }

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
