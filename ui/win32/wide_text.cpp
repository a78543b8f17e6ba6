#include "wide_text.h"

#include "velmora/platform/wide_text.h"

namespace velmora::ui::win32 {

std::wstring Wide(std::string_view text) {
  std::wstring wide;
  return platform::win32::ToWide(text, &wide) ? wide : platform::win32::AnsiToWide(text);
}

std::string Utf8(std::wstring_view text) { return platform::win32::ToUtf8(text); }

std::string WindowText(HWND window) {
  std::wstring text(GetWindowTextLengthW(window) + 1, L'\0');
  text.resize(GetWindowTextW(window, text.data(), static_cast<int>(text.size())));
  return Utf8(text);
}

void SetText(HWND window, std::string_view text) { SetWindowTextW(window, Wide(text).c_str()); }

}  // namespace velmora::ui::win32
