// Splitting a raw command line into arguments, for systems that hand a
// program one line of text (Windows; see ProgramArguments in process.h).
// Built on every system, so that its rules are tested everywhere.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velmora::platform {

// Returns the arguments of a UTF-8 command line; the first is the program's
// own path. Blanks and tabs separate arguments; a double quote opens a
// stretch, inside or beside a word, that runs to the next double quote (or
// the end) and may hold blanks; the quotes themselves vanish. A backslash
// directly before a double quote gives a literal quote; every other
// backslash stays. "" alone makes an empty argument. Wildcards stay.
std::vector<std::string> SplitCommandLine(std::string_view line);

}  // namespace velmora::platform
