// Renaming without replacing where the system's own rename cannot refuse
// to replace (no renameat2, or a file system without RENAME_NOREPLACE).
#pragma once

#include "velmora/platform/error.h"

namespace velmora::platform::posix {

// Gives the file `from` the name `to` by a second link, which the system
// never makes over an existing name (EEXIST, the name untouched), then
// removes `from`. Each name is relative to its open folder (a descriptor)
// or, with AT_FDCWD, a path.
Error RenameByLink(int from_folder, const char* from, int to_folder, const char* to);

}  // namespace velmora::platform::posix
