// Texts for the wide Win32 calls: UTF-8 in the program, UTF-16 at the
// system's door.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace velmora::ui::win32 {

// UTF-8 to UTF-16. A text that is not UTF-8 (such as a message of the C
// runtime, which speaks the ANSI code page) is read in the ANSI code page.
std::wstring Wide(std::string_view text);

// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string Utf8(std::wstring_view text);

// The text of a window (an edit field's contents), in UTF-8.
std::string WindowText(HWND window);
void SetText(HWND window, std::string_view text);

}  // namespace velmora::ui::win32
