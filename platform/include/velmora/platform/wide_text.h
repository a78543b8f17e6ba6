// Windows only: UTF-8 above the platform layer, UTF-16 at the system's
// wide calls. The one home of these conversions (platform/win32/
// wide_text.cpp), for the platform's own Windows code and the Windows
// dialog.
#pragma once

#include <string>
#include <string_view>

namespace velmora::platform::win32 {

// Converts UTF-8 to UTF-16. Returns false when the bytes are not UTF-8.
bool ToWide(std::string_view utf8, std::wstring* wide);

// Converts UTF-8 to UTF-16, each invalid byte becoming U+FFFD.
std::wstring ToWideReplacing(std::string_view utf8);

// Converts text in the ANSI code page (as the C runtime speaks) to UTF-16.
std::wstring AnsiToWide(std::string_view ansi);

// Converts UTF-8 to UTF-16, or, for a text that is not UTF-8 (a message of
// the C runtime, in the ANSI code page), the ANSI code page's text.
std::wstring ToWideOrAnsi(std::string_view text);

// Converts UTF-16 to UTF-8; unpaired surrogates become U+FFFD.
std::string ToUtf8(std::wstring_view wide);

}  // namespace velmora::platform::win32
