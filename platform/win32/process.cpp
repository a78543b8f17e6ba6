#include "velmora/platform/process.h"

#include <io.h>
#include <windows.h>

#include <cstdio>

#include "velmora/platform/command_line.h"
#include "wide_path.h"

namespace velmora::platform {

// Windows hands a program one raw line; it is read wide and split in UTF-8,
// so that every character arrives whole whatever the code page.
std::vector<std::string> ProgramArguments(int, char**) { return SplitCommandLine(win32::ToUtf8(GetCommandLineW())); }

std::vector<std::string> ConsoleArguments(int, char**) {
  return SplitCommandLineLikeTheCRuntime(win32::ToUtf8(GetCommandLineW()));
}

StandardStreams OpenClosedStandardStreams() {
  StandardStreams closed;
  bool* const was_closed[] = {&closed.input_was_closed, &closed.output_was_closed, &closed.error_was_closed};
  FILE* const streams[] = {stdin, stdout, stderr};
  for (int fd = 0; fd <= 2; ++fd) {
    // -1: no handle; -2: no stream tied to the descriptor (no console).
    const intptr_t handle = _get_osfhandle(fd);
    if (handle != -1 && handle != -2) continue;
    *was_closed[fd] = true;
    FILE* reopened = nullptr;
    freopen_s(&reopened, "NUL", fd == 0 ? "r" : "w", streams[fd]);
  }
  return closed;
}

Error CloseStandardOutput() {
  const bool failed_before = std::ferror(stdout) != 0;
  if (std::fflush(stdout) != 0 || failed_before) return Error::FromSystem(static_cast<Error::Code>(GetLastError()));
  FILE* reopened = nullptr;
  freopen_s(&reopened, "NUL", "w", stdout);
  return Error();
}

}  // namespace velmora::platform
