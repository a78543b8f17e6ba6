// The process's own arguments, as UTF-8 texts, and its standard streams
// at the start and at the end.
#pragma once

#include <string>
#include <vector>

#include "velmora/platform/error.h"

namespace velmora::platform {

// Which of the standard streams were closed when the program started.
struct StandardStreams {
  bool input_was_closed = false;
  bool output_was_closed = false;
  bool error_was_closed = false;
};

// Makes standard input, output and error refer to something: each one that
// is closed is opened on the null device. Otherwise the first files the
// program opens would take their places, and what it prints for the user
// would land in them (in an output file, even in a mailbox). Call first
// thing in main(), before anything is opened.
StandardStreams OpenClosedStandardStreams();

// Hands what is buffered for standard output (std::cout, stdout) to the
// system and closes it, and returns what the system reported (a full disk,
// a pipe closed by its reader): a listing that did not arrive is a
// failure. Standard output then goes to the null device, so that a later
// flush finds nothing wrong. Call once, at the end.
Error CloseStandardOutput();

// The program's arguments; the first is the program's own path. argc and
// argv are main()'s: used as they are where the shell has split the line
// (POSIX); on systems that hand a program one raw line (Windows) that line
// is read from the system and split by SplitCommandLine, so every character
// arrives whole in UTF-8 whatever the code page. Call before a toolkit sees
// argv (it may consume options such as -style).
std::vector<std::string> ProgramArguments(int argc, char** argv);

// The arguments of a console program, split by the system's own rules: on
// POSIX argv as it is; on Windows the wide command line split as the C
// runtime splits it (SplitCommandLineLikeTheCRuntime), in UTF-8, so that
// scripts quote for the console edition as for any Windows program.
std::vector<std::string> ConsoleArguments(int argc, char** argv);

}  // namespace velmora::platform
