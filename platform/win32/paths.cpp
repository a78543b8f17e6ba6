#include "velmora/platform/paths.h"

#include <windows.h>

#include <algorithm>

#include "output_names.h"
#include "wide_path.h"

namespace velmora::platform {

bool IsPathSeparator(char c) { return c == '\\' || c == '/' || c == ':'; }

// The characters Win32 names refuse: controls, the separators, the stream
// separator ":", and the wildcard and redirection characters.
bool FileNameCanHold(char c) {
  const unsigned char byte = static_cast<unsigned char>(c);
  return byte >= 0x20 && std::string_view("<>:\"/\\|?*").find(c) == std::string_view::npos;
}

std::string JoinPath(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  return IsPathSeparator(folder.back()) ? folder + name : folder + "\\" + name;
}

std::string NameKey(const std::string& path) {
  std::wstring wide;
  if (!win32::ToWide(path, &wide)) return path;
  for (wchar_t& c : wide) {
    if (c == L'/') c = L'\\';
  }
  // NTFS folds names by its upcase table, the simple capitals of Unicode;
  // the invariant locale's upper-casing is the same mapping.
  const int n = ::LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, wide.data(), static_cast<int>(wide.size()),
                                nullptr, 0, nullptr, nullptr, 0);
  if (n <= 0) return win32::ToUtf8(wide);
  std::wstring upper(static_cast<std::size_t>(n), L'\0');
  ::LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, wide.data(), static_cast<int>(wide.size()), upper.data(), n,
                  nullptr, nullptr, 0);
  return win32::ToUtf8(upper);
}

std::string BaseName(const std::string& path) {
  const std::size_t root = win32::RootLength(path);
  const std::size_t slash = path.find_last_of("\\/");
  return path.substr(slash == std::string::npos || slash < root ? root : slash + 1);
}

std::string ParentFolder(const std::string& path) {
  const std::size_t root = win32::RootLength(path);
  const std::size_t slash = path.find_last_of("\\/");
  if (slash == std::string::npos || slash < root) return path.substr(0, root);
  return path.substr(0, std::max(slash, root));
}

std::string NormalPath(const std::string& path) {
  std::wstring wide;
  if (path.empty() || !win32::ToWide(path, &wide)) return path;
  // The system's own resolution: ".", "..", "/" and the ends it drops.
  const DWORD n = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (n == 0) return path;
  std::wstring full(n, L'\0');
  const DWORD used = ::GetFullPathNameW(wide.c_str(), n, full.data(), nullptr);
  if (used == 0 || used >= n) return path;
  full.resize(used);
  return win32::ToUtf8(full);
}

NameReach ReachOfName(const std::string& path) {
  if (!win32::RefuseForWriting(path).ok()) {
    return win32::RefuseDevice(path).ok() ? NameReach::kStream : NameReach::kDevice;
  }
  return NameReach::kDiskName;
}

}  // namespace velmora::platform
