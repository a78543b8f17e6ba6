// UTF-8 above the platform layer, UTF-16 below it: the conversions, and
// the form of a path that the wide file calls accept at any length.
#pragma once

#include <string>
#include <string_view>

namespace velmora::platform::win32 {

// Converts UTF-8 to UTF-16. Returns false when the bytes are not UTF-8.
bool ToWide(std::string_view utf8, std::wstring* wide);

// Converts UTF-8 to UTF-16, each invalid byte becoming U+FFFD.
std::wstring ToWideReplacing(std::string_view utf8);

// Converts UTF-16 to UTF-8; unpaired surrogates become U+FFFD.
std::string ToUtf8(std::wstring_view wide);

// The path for a wide file call: absolute, and with the "\\?\" prefix when
// it is too long for the classic limit, so that long paths work without the
// system's opt-in. Short paths are left as the user wrote them (devices such
// as NUL keep working). Returns false when the path is not UTF-8.
bool ToSystemPath(std::string_view utf8, std::wstring* path);

// The length of the part of a path that names its root: "C:\", "C:",
// "\\server\share\", "\\?\C:\" or "\" (0 for a relative path).
std::size_t RootLength(std::string_view path);

}  // namespace velmora::platform::win32
