#include "velmora/platform/signals.h"

#include <windows.h>

#include <atomic>
#include <csignal>

namespace velmora::platform {
namespace {

// The console runs its handler on a thread of its own.
std::atomic<int> requested{0};

BOOL WINAPI NoteRequest(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  int none = 0;
  // A second request is left to the system's handler, which ends the program.
  return requested.compare_exchange_strong(none, event == CTRL_C_EVENT ? SIGINT : SIGBREAK) ? TRUE : FALSE;
}

}  // namespace

void CatchStopRequests() { ::SetConsoleCtrlHandler(NoteRequest, TRUE); }

int StopRequest() { return requested.load(); }

bool RetryAfterInterruption() { return true; }

bool InterruptedByStopRequest(std::int64_t) { return false; }

void EndAsStopRequestWould(int signal) { ::ExitProcess(static_cast<UINT>(128 + signal)); }

void IgnoreFileSizeSignal() {}

}  // namespace velmora::platform
