#include "velmora/platform/wide_text.h"

#include <windows.h>

#include <climits>

namespace velmora::platform::win32 {

namespace {

// text in code_page as UTF-16; false when the system cannot convert it.
bool Widen(UINT code_page, DWORD flags, std::string_view text, std::wstring* wide) {
  wide->clear();
  if (text.empty()) return true;
  if (text.size() > INT_MAX) return false;
  const int n = ::MultiByteToWideChar(code_page, flags, text.data(), static_cast<int>(text.size()), nullptr, 0);
  if (n <= 0) return false;
  wide->resize(static_cast<std::size_t>(n));
  ::MultiByteToWideChar(code_page, flags, text.data(), static_cast<int>(text.size()), wide->data(), n);
  return true;
}

}  // namespace

bool ToWide(std::string_view utf8, std::wstring* wide) { return Widen(CP_UTF8, MB_ERR_INVALID_CHARS, utf8, wide); }

// Without MB_ERR_INVALID_CHARS the system puts U+FFFD for what is not UTF-8.
std::wstring ToWideReplacing(std::string_view utf8) {
  std::wstring wide;
  if (!Widen(CP_UTF8, 0, utf8, &wide)) wide.clear();
  return wide;
}

std::wstring AnsiToWide(std::string_view ansi) {
  std::wstring wide;
  if (!Widen(CP_ACP, 0, ansi, &wide)) wide.clear();
  return wide;
}

std::string ToUtf8(std::wstring_view wide) {
  std::string utf8;
  if (wide.empty() || wide.size() > INT_MAX / 3) return utf8;
  const int n =
      ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  if (n <= 0) return utf8;
  utf8.resize(static_cast<std::size_t>(n));
  ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), n, nullptr, nullptr);
  return utf8;
}

std::wstring ToWideOrAnsi(std::string_view text) {
  std::wstring wide;
  return ToWide(text, &wide) ? wide : AnsiToWide(text);
}

}  // namespace velmora::platform::win32
