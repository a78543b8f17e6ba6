// The process's own arguments, as UTF-8 texts.
#pragma once

#include <string>
#include <vector>

namespace velmora::platform {

// The program's arguments; the first is the program's own path. argc and
// argv are main()'s: used as they are where the shell has split the line
// (POSIX); on systems that hand a program one raw line (Windows) that line
// is read from the system and split by SplitCommandLine, so every character
// arrives whole in UTF-8 whatever the code page. Call before a toolkit sees
// argv (it may consume options such as -style).
std::vector<std::string> ProgramArguments(int argc, char** argv);

}  // namespace velmora::platform
