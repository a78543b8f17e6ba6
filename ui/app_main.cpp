#include <string>
#include <vector>

#include "ui/application.h"

#ifdef _WIN32
#include <windows.h>

#include "core/command_line.h"

// Windows hands a program one raw line; it is split by the program's own
// rules, in UTF-8 so that every character stays whole.
static std::vector<std::string> CommandLineArguments(int, char**) {
  const wchar_t* line = GetCommandLineW();
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, line, -1, nullptr, 0, nullptr, nullptr);
  std::string utf8(bytes > 0 ? bytes - 1 : 0, '\0');
  if (bytes > 1) WideCharToMultiByte(CP_UTF8, 0, line, -1, utf8.data(), bytes, nullptr, nullptr);
  return velmora::SplitCommandLine(utf8);
}
#else
// Elsewhere the shell has split the line already.
static std::vector<std::string> CommandLineArguments(int argc, char** argv) {
  return std::vector<std::string>(argv, argv + argc);
}
#endif

int main(int argc, char** argv) {
  // Taken before the toolkit sees them: it would consume options such as -style.
  const std::vector<std::string> arguments = CommandLineArguments(argc, argv);
  return velmora::ui::RunApplication(argc, argv, arguments);
}
