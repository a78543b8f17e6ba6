// The folders an output holds, reached on Windows through open handles:
// each folder stays open (and cannot be renamed or removed) while it is
// used, and what stands at a folder's name is judged by the handle opened
// on that name itself, not by a look at the path before it is opened.
#pragma once

#include <memory>
#include <string>

#include "velmora/platform/file_system.h"

namespace velmora::platform::win32 {

// Opens the folder at path (a link followed, as a named path is) for the
// Folder calls; its MakeSubfolder and OpenSubfolder refuse a reparse point
// (junction, symbolic link) at the name by the handle's attributes, and a
// link the system followed all the same by the path the handle leads to.
Error OpenHandleFolder(FileSystem& files, const std::string& path, std::unique_ptr<Folder>* folder);

}  // namespace velmora::platform::win32
