// Path names in the system's spelling: the separators live here only.
// Paths are UTF-8; in UTF-8 no byte of a multi-byte character is a
// separator, so the rules work byte by byte.
#pragma once

#include <string>
#include <string_view>

namespace velmora::platform {

// True for a byte that separates the components of a path: "/" on POSIX;
// "\", "/" and the ":" of a drive on Windows.
bool IsPathSeparator(char c);

// True for a byte that a file name (one component of a path) can hold: any
// but "/" and NUL on POSIX; on Windows none of the controls and none of
// < > : " / \ | ? * (a ":" would open an alternate data stream of the file).
// Bytes of multi-byte UTF-8 characters are allowed everywhere.
bool FileNameCanHold(char c);

// `name` joined below `folder` ("" leaves name alone).
std::string JoinPath(const std::string& folder, const std::string& name);

// The last component of a path: "a/b/c.mbx" -> "c.mbx".
std::string BaseName(const std::string& path);

// The form of a path under which two spellings are equal when the file
// system takes them for one name, whether or not the file exists yet: the
// path itself on POSIX; on Windows with "/" as "\" and letters folded to
// capitals as the file system folds them ("a\Box.txt" and "A/BOX.TXT" meet).
std::string NameKey(const std::string& path);

// The absolute form of path, with "." and ".." components and doubled
// separators resolved by the text alone, links not followed: the same for
// "./box.mbx" and "sub/../box.mbx" (and on Windows as the system reads a
// name: "box.mbx. " is box.mbx). path itself when it cannot be made.
std::string NormalPath(const std::string& path);

// The path without its last component: "a/b/c.mbx" -> "a/b"; "" when
// there is no folder part, or it is the POSIX root. A Windows root stays,
// since it names the drive or share: "C:\x.mbx" -> "C:\", "C:x" -> "C:".
std::string ParentFolder(const std::string& path);

// What a name written to would reach besides a file or folder on a disk:
// on Windows a device under any folder and extension ("nul.txt", "COM1",
// "CON ") or a stream of a file ("box.mbx:stream"); elsewhere, where a
// device has a name of its own, nothing.
enum class NameReach { kDiskName, kDevice, kStream };
NameReach ReachOfName(const std::string& path);

}  // namespace velmora::platform
