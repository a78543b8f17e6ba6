// Renaming without replacing where the system's own rename cannot refuse
// to replace (no renameat2, or a file system without RENAME_NOREPLACE).
#pragma once

#include <string>

#include "velmora/platform/error.h"

namespace velmora::platform::posix {

// Gives the file `from` the name `to` by a second link, which the system
// never makes over an existing name (EEXIST, the name untouched), then
// removes `from`.
Error RenameByLink(const std::string& from, const std::string& to);

}  // namespace velmora::platform::posix
