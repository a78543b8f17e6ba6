// Signals from outside the program: requests to stop it, and the file size
// limit.
#pragma once

#include <cstdint>

namespace velmora::platform {

// From now on the first request to stop from outside (SIGINT, SIGTERM and
// SIGHUP; on Windows Ctrl-C and Ctrl-Break) is noted for StopRequest()
// instead of ending the program, so that it can end its work in order; a
// second one ends it at once, as it would have. A request the program was
// started ignoring (nohup, a background job) stays ignored. A system call
// that the request interrupts while it waits (opening a FIFO nobody reads,
// writing to a pipe whose reader stopped) fails, so that the work ends
// there (InterruptedByStopRequest); on Windows the request comes on a
// thread of its own and interrupts nothing.
void CatchStopRequests();

// The signal number of the first request caught (SIGINT), or 0. Safe to
// call from any thread.
int StopRequest();

// Whether a system call that a signal interrupted is made again: only
// while no request to stop has been noted.
bool RetryAfterInterruption();

// Whether the failure with the system's code (Error::code()) is that of a
// call a request to stop interrupted.
bool InterruptedByStopRequest(std::int64_t code);

// Ends the program as the request would have ended it uncaught, so that
// the shell that started it knows (and a loop of commands stops): the
// signal's own action on POSIX (the shell reports 128 + its number), exit
// code 128 + the number on Windows.
[[noreturn]] void EndAsStopRequestWould(int signal);

// Writing past the file size limit (ulimit -f) fails with "File too large"
// from now on, instead of ending the program (SIGXFSZ ignored). Nothing to
// do where the system has no such signal.
void IgnoreFileSizeSignal();

}  // namespace velmora::platform
