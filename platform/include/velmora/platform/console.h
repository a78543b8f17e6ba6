// The console the program was started from: whether a standard stream goes
// to a terminal, and how text reaches it.
#pragma once

#include <optional>

#include "velmora/platform/file_system.h"

namespace velmora::platform {

enum class StandardStream { kOutput, kError };

// True when the stream goes to a terminal (a console window on Windows),
// not to a file or a pipe.
bool IsTerminal(StandardStream stream);

// The width in columns of the terminal the stream goes to; 0 when it goes
// elsewhere or the width cannot be told.
int TerminalColumns(StandardStream stream);

// The file a standard stream is open on, as an output could name it
// (/dev/stdout, or the file a shell redirected it to): none for the null
// device, which holds nothing, nor where it cannot be told (on Windows for
// anything but a disk file, which no output can be).
std::optional<FileId> StandardStreamFile(StandardStream stream);

// Makes a terminal show the UTF-8 text the program writes to its standard
// streams (nothing to do where terminals take UTF-8 already: POSIX with a
// UTF-8 locale), and gives std::cout a buffer that keeps the first failed
// write's reason for CloseStandardOutput. Call once, before the first write.
void PrepareConsole();

}  // namespace velmora::platform
