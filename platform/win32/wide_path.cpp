#include "wide_path.h"

#include <windows.h>

#include <climits>

namespace velmora::platform::win32 {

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
