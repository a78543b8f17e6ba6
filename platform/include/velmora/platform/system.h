// What the system tells of where and when the program runs, for names
// that must be unique on a machine and across machines (Maildir deliveries).
#pragma once

#include <cstdint>
#include <string>

namespace velmora::platform {

struct WallTime {
  std::int64_t seconds = 0;        // since 1970-01-01 00:00:00 UTC
  std::uint32_t microseconds = 0;  // 0..999999
};

// The current time by the system's clock.
WallTime Now();

// This process's number.
std::uint64_t ProcessId();

// The machine's name (not qualified; "localhost" when it has none).
std::string HostName();

}  // namespace velmora::platform
