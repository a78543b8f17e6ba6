// Dates as they appear in message headers, read into UTC seconds, and the
// fixed asctime form that a UNIX mailbox separator line carries.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velmora {

// Seconds since 1970-01-01 00:00:00 UTC of a header date such as
// "Tue, 5 Mar 2024 09:15:00 +0900". Accepts the current and the obsolete
// forms: a missing day name or seconds, two- and three-digit years, named
// zones (UT, GMT, EST ... PDT, JST, military letters), comments and
// folding, and the asctime form "Tue Mar  5 09:15:00 2024". Returns nothing
// for text that is not such a date, or a time outside the years
// 1900..9999 (in UTC).
// Independent of the locale and of the local time zone.
std::optional<std::int64_t> ParseMailDate(std::string_view text);

// "Www Mmm dd hh:mm:ss yyyy" in UTC, English names, the day padded with a
// blank: "Thu Jan  1 00:00:00 1970". Always 24 characters for the years
// ParseMailDate returns.
std::string FormatAsctime(std::int64_t utc_seconds);

// The same written into out, which has room for kAsctimeRoom bytes;
// returns the length. Called once per message of an mboxrd export.
inline constexpr std::size_t kAsctimeRoom = 40;
std::size_t FormatAsctime(std::int64_t utc_seconds, char* out);

}  // namespace velmora
