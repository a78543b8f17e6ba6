// Conversion of text in a named character set to UTF-8. Shift_JIS (read
// as code page 932, the form Japanese mail is written in) and ISO-2022-JP
// are decoded by tables of our own, the same on every system; the other
// sets by the system's converter.
#pragma once

#include <string>
#include <string_view>

namespace velmora::platform {

// Converts bytes in `charset` ("ISO-2022-JP", "Shift_JIS", "utf-8", ...;
// case ignored) to UTF-8. Returns false, leaving *utf8 unspecified, when the
// character set is unknown or the bytes are not valid in it.
bool ConvertToUtf8(const std::string& charset, std::string_view bytes, std::string* utf8);

}  // namespace velmora::platform
