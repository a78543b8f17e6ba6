// Names that reach something other than a file on a disk, which Windows
// lets stand where a file name is expected: a device under any folder and
// extension ("nul.txt", "C:\mail\COM1", "CON ", "\\.\CON"), or a stream
// of a file ("box.mbx:stream"), which would be written into that file.
#pragma once

#include <string>

#include "velmora/platform/error.h"

namespace velmora::platform::win32 {

// The refusal of a path that is to be written ("is a device (\\.\NUL)",
// "is a stream of a file ..."), before anything is opened or created; OK
// for a name of a file or folder on a disk.
Error RefuseForWriting(const std::string& path);

// The refusal of a path the system reads as a device ("is a device
// (\\.\AUX)" for "aux.mbx"): no file on a disk, neither to read nor to
// write; OK for any other.
Error RefuseDevice(const std::string& path);

}  // namespace velmora::platform::win32
