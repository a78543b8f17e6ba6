// Making a folder and the missing folders above it, one at a time: the walk
// every system shares. What each step does on the system is its own.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "velmora/platform/error.h"

namespace velmora::platform {

struct FolderSteps {
  std::size_t root_length = 0;  // of the path's root ("/", "C:\"), which is never made
  // A folder name the system refuses before anything is made (may be empty).
  std::function<Error(const std::string& folder)> refuse;
  std::function<bool(const std::string& folder)> is_folder;
  // Makes one folder in an existing one; *taken tells a failure because
  // something has that name.
  std::function<Error(const std::string& folder, bool* taken)> make_one;
  Error::Code not_found = 0;     // the system's code for a path that leads nowhere
  Error::Code not_a_folder = 0;  // and for a name taken by something else
};

// Makes path and the folders above it that are missing; an existing folder
// is left as it is.
Error MakeFoldersOneByOne(const std::string& path, const FolderSteps& steps);

}  // namespace velmora::platform
