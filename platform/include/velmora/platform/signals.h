// Signals from outside the program: requests to stop it, and the file size
// limit.
#pragma once

namespace velmora::platform {

// From now on the first request to stop from outside (SIGINT, SIGTERM and
// SIGHUP; on Windows Ctrl-C and Ctrl-Break) is noted for StopRequest()
// instead of ending the program, so that it can end its work in order; a
// second one ends it at once, as it would have. A request the program was
// started ignoring (nohup, a background job) stays ignored. Writes and
// reads that the request interrupts go on.
void CatchStopRequests();

// The signal number of the first request caught (SIGINT), or 0. Safe to
// call from any thread.
int StopRequest();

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
