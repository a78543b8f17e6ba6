#include "wide_path.h"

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

bool ToSystemPath(std::string_view utf8, std::wstring* path) {
  if (!ToWide(utf8, path)) return false;
  // Below this length every call takes the path as it is; a folder's name
  // must leave room for an 8.3 file name inside it.
  constexpr std::size_t kClassicLimit = MAX_PATH - 12;
  if (path->size() < kClassicLimit || path->rfind(L"\\\\?\\", 0) == 0) return true;
  const DWORD n = ::GetFullPathNameW(path->c_str(), 0, nullptr, nullptr);
  if (n == 0) return true;  // the call itself will report what is wrong
  std::wstring full(n, L'\0');
  const DWORD used = ::GetFullPathNameW(path->c_str(), n, full.data(), nullptr);
  if (used == 0 || used >= n) return true;
  full.resize(used);
  if (full.rfind(L"\\\\.\\", 0) == 0) {
    *path = full;  // a device: no prefix
  } else if (full.rfind(L"\\\\", 0) == 0) {
    *path = L"\\\\?\\UNC\\" + full.substr(2);
  } else {
    *path = L"\\\\?\\" + full;
  }
  return true;
}

std::size_t RootLength(std::string_view path) {
  const auto separator = [](char c) { return c == '\\' || c == '/'; };
  std::size_t i = 0;
  bool share = false;
  if (path.rfind("\\\\?\\UNC\\", 0) == 0) {
    i = 8;
    share = true;
  } else if (path.rfind("\\\\?\\", 0) == 0 || path.rfind("\\\\.\\", 0) == 0) {
    i = 4;
  } else if (path.size() >= 2 && separator(path[0]) && separator(path[1])) {
    i = 2;
    share = true;
  }
  if (share) {  // the server and the share
    for (int part = 0; part < 2 && i < path.size(); ++part) {
      while (i < path.size() && !separator(path[i])) ++i;
      if (i < path.size()) ++i;
    }
    return i;
  }
  if (path.size() >= i + 2 && path[i + 1] == ':') i += 2;
  if (i < path.size() && separator(path[i])) ++i;
  return i;
}

}  // namespace velmora::platform::win32
