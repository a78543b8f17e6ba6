// The system's own converter, for the character sets that have no table of
// ours (platform/posix: iconv; platform/win32: the code pages).
#pragma once

#include <string>
#include <string_view>

namespace velmora::platform {

// As ConvertToUtf8, for any set the system knows.
bool SystemConvertToUtf8(const std::string& charset, std::string_view bytes, std::string* utf8);

}  // namespace velmora::platform
