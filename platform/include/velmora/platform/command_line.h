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

// Returns the arguments of a UTF-8 command line split as the C runtime of
// Windows splits it for a console program's main() (and CommandLineToArgvW
// in all but its treatment of "" inside quotes). The program's name ends at
// the first blank outside quotes, its quotes dropped, backslashes kept. In
// the arguments, 2n backslashes before a double quote give n backslashes and
// the quote opens or closes a quoted stretch; 2n+1 give n backslashes and a
// literal quote; other backslashes stay. Inside a quoted stretch "" gives a
// literal quote and the stretch goes on.
std::vector<std::string> SplitCommandLineLikeTheCRuntime(std::string_view line);

}  // namespace velmora::platform
