// The text of a window (an edit field's contents, a caption) in UTF-8, as
// the program holds every text; the conversions are the platform layer's
// (velmora/platform/wide_text.h).
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace velmora::ui::win32 {

std::string WindowText(HWND window);
void SetText(HWND window, std::string_view text);

}  // namespace velmora::ui::win32
