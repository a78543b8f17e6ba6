#include "wide_text.h"

namespace velmora::ui::win32 {
namespace {

std::wstring Convert(UINT code_page, DWORD flags, std::string_view text, bool* ok) {
  const int size = static_cast<int>(text.size());
  const int n = MultiByteToWideChar(code_page, flags, text.data(), size, nullptr, 0);
  *ok = n > 0 || text.empty();
  std::wstring wide(n > 0 ? n : 0, L'\0');
  if (n > 0) MultiByteToWideChar(code_page, flags, text.data(), size, wide.data(), n);
  return wide;
}

}  // namespace

std::wstring Wide(std::string_view text) {
  bool ok = false;
  std::wstring wide = Convert(CP_UTF8, MB_ERR_INVALID_CHARS, text, &ok);
  return ok ? wide : Convert(CP_ACP, 0, text, &ok);
}

std::string Utf8(std::wstring_view text) {
  const int size = static_cast<int>(text.size());
  const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  std::string utf8(n > 0 ? n : 0, '\0');
  if (n > 0) WideCharToMultiByte(CP_UTF8, 0, text.data(), size, utf8.data(), n, nullptr, nullptr);
  return utf8;
}

std::string WindowText(HWND window) {
  std::wstring text(GetWindowTextLengthW(window) + 1, L'\0');
  text.resize(GetWindowTextW(window, text.data(), static_cast<int>(text.size())));
  return Utf8(text);
}

void SetText(HWND window, std::string_view text) { SetWindowTextW(window, Wide(text).c_str()); }

}  // namespace velmora::ui::win32
