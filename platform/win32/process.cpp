#include "velmora/platform/process.h"

#include <windows.h>

#include "velmora/platform/command_line.h"

namespace velmora::platform {

// Windows hands a program one raw line; it is split by the program's own
// rules, in UTF-8 so that every character stays whole.
std::vector<std::string> ProgramArguments(int, char**) {
  const wchar_t* line = GetCommandLineW();
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, line, -1, nullptr, 0, nullptr, nullptr);
  std::string utf8(bytes > 0 ? bytes - 1 : 0, '\0');
  if (bytes > 1) WideCharToMultiByte(CP_UTF8, 0, line, -1, utf8.data(), bytes, nullptr, nullptr);
  return SplitCommandLine(utf8);
}

}  // namespace velmora::platform
