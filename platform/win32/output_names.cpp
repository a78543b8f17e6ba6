#include "output_names.h"

#include <windows.h>

#include "velmora/platform/own_words.h"
#include "wide_path.h"

namespace velmora::platform::win32 {
namespace {

bool StartsWithIgnoringCase(const std::string& text, std::size_t at, const char* prefix) {
  for (std::size_t i = 0; prefix[i] != '\0'; ++i) {
    if (at + i >= text.size()) return false;
    const char c = text[at + i];
    const char lower = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    if (lower != prefix[i]) return false;
  }
  return true;
}

// Whether a path in the "\\?\" or "\\.\" form names anything but a
// drive's folder ("\\?\C:\"), a share ("\\?\UNC\") or a volume
// ("\\?\Volume{...}\"): the rest of the system's object namespace
// ("\\?\GLOBALROOT\Device\Null", "\\.\PhysicalDrive0", "\\.\pipe\x")
// reaches devices, which the system's reading of the name leaves as they are.
bool InObjectNamespace(const std::string& path) {
  if (path.rfind("\\\\?\\", 0) != 0 && path.rfind("\\\\.\\", 0) != 0) return false;
  const bool drive = path.size() >= 6 && ((path[4] >= 'A' && path[4] <= 'Z') || (path[4] >= 'a' && path[4] <= 'z')) &&
                     path[5] == ':' && (path.size() == 6 || path[6] == '\\');
  return !drive && !StartsWithIgnoringCase(path, 4, "unc\\") && !StartsWithIgnoringCase(path, 4, "volume{");
}

}  // namespace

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
  if (InObjectNamespace(path)) return Error(ERROR_INVALID_NAME, Words(OwnWords::kIsDeviceNotOnDisk, path));
  return {};
}

}  // namespace velmora::platform::win32
