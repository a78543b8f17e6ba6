#include "window_text.h"

#include "velmora/platform/wide_text.h"

namespace velmora::ui::win32 {

std::string WindowText(HWND window) {
  std::wstring text(GetWindowTextLengthW(window) + 1, L'\0');
  text.resize(GetWindowTextW(window, text.data(), static_cast<int>(text.size())));
  return platform::win32::ToUtf8(text);
}

void SetText(HWND window, std::string_view text) {
  SetWindowTextW(window, platform::win32::ToWideOrAnsi(text).c_str());
}

}  // namespace velmora::ui::win32
