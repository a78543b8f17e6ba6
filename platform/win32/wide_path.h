// The form of a path that the wide file calls accept at any length (the
// conversions themselves are in velmora/platform/wide_text.h).
#pragma once

#include <string>
#include <string_view>

#include "velmora/platform/wide_text.h"

namespace velmora::platform::win32 {

// The path for a wide file call: absolute, and with the "\\?\" prefix when
// it is too long for the classic limit, so that long paths work without the
// system's opt-in. Short paths are left as the user wrote them (devices such
// as NUL keep working). Returns false when the path is not UTF-8.
bool ToSystemPath(std::string_view utf8, std::wstring* path);

// The length of the part of a path that names its root: "C:\", "C:",
// "\\server\share\", "\\?\C:\" or "\" (0 for a relative path).
std::size_t RootLength(std::string_view path);

}  // namespace velmora::platform::win32
