#include "velmora/platform/system.h"

#include <sys/time.h>
#include <unistd.h>

#include <climits>

namespace velmora::platform {

WallTime Now() {
  timeval tv{};
  ::gettimeofday(&tv, nullptr);
  return {static_cast<std::int64_t>(tv.tv_sec), static_cast<std::uint32_t>(tv.tv_usec)};
}

std::uint64_t ProcessId() { return static_cast<std::uint64_t>(::getpid()); }

std::string HostName() {
  char name[HOST_NAME_MAX + 1] = {};
  if (::gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') return "localhost";
  return name;
}

}  // namespace velmora::platform
