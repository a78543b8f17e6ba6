#include "velmora/platform/process.h"

#include <windows.h>

#include "velmora/platform/command_line.h"
#include "wide_path.h"

// The standard streams at the start and the end are handled in console.cpp,
// beside the buffers that write them.
namespace velmora::platform {

// Windows hands a program one raw line; it is read wide and split in UTF-8,
// so that every character arrives whole whatever the code page.
std::vector<std::string> ProgramArguments(int, char**) { return SplitCommandLine(win32::ToUtf8(GetCommandLineW())); }

std::vector<std::string> ConsoleArguments(int, char**) {
  return SplitCommandLineLikeTheCRuntime(win32::ToUtf8(GetCommandLineW()));
}

}  // namespace velmora::platform
