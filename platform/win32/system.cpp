#include "velmora/platform/system.h"

#include <windows.h>

#include "velmora/platform/wide_text.h"

namespace velmora::platform {

WallTime Now() {
  FILETIME ft;
  GetSystemTimePreciseAsFileTime(&ft);
  // 100-nanosecond steps since 1601-01-01.
  const std::uint64_t ticks = (std::uint64_t{ft.dwHighDateTime} << 32) | ft.dwLowDateTime;
  const std::uint64_t micro = ticks / 10 - 11644473600ULL * 1000000ULL;
  return {static_cast<std::int64_t>(micro / 1000000), static_cast<std::uint32_t>(micro % 1000000)};
}

std::uint64_t ProcessId() { return GetCurrentProcessId(); }

std::string HostName() {
  wchar_t name[MAX_COMPUTERNAME_LENGTH + 1];
  DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
  if (!GetComputerNameW(name, &size) || size == 0) return "localhost";
  return win32::ToUtf8(std::wstring_view(name, size));
}

}  // namespace velmora::platform
