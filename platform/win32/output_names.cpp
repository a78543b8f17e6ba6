#include "output_names.h"

#include <windows.h>

#include "velmora/platform/own_words.h"
#include "wide_path.h"

namespace velmora::platform::win32 {

Error RefuseForWriting(const std::string& path) {
  // Past the root ("C:", "\\?\C:\") a ":" opens a stream: names cannot hold one.
  if (path.find(':', RootLength(path)) != std::string::npos) {
    return Error(ERROR_INVALID_NAME, Words(OwnWords::kAlternateStream));
  }
  return RefuseDevice(path);
}

Error RefuseDevice(const std::string& path) {
  // The system's own reading of the name says where it leads: a device
  // name, whatever stands before or after it, becomes \\.\NAME.
  std::wstring wide;
  if (!ToWide(path, &wide) || wide.empty()) return {};
  const DWORD n = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (n == 0) return {};
  std::wstring full(n, L'\0');
  const DWORD used = ::GetFullPathNameW(wide.c_str(), n, full.data(), nullptr);
  if (used == 0 || used >= n) return {};
  full.resize(used);
  if (full.rfind(L"\\\\.\\", 0) == 0) return Error(ERROR_INVALID_NAME, Words(OwnWords::kIsDeviceNamed, ToUtf8(full)));
  return {};
}

}  // namespace velmora::platform::win32
