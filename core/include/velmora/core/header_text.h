// Header values for people to read: MIME encoded words
// ("=?ISO-2022-JP?B?...?=") decoded into UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace velmora {

// Decodes the encoded words of an unfolded header value into UTF-8, in
// any character set platform::ConvertToUtf8 knows (Shift_JIS as code page
// 932 and ISO-2022-JP the same on every system; EUC-JP, UTF-8, ISO-8859-x,
// ... through the system's converter). Blanks between two encoded words are dropped,
// and the bytes of neighbouring words in the same character set are joined
// before conversion, so a character split between two words survives.
// Unencoded ISO-2022-JP text is converted too. What cannot be decoded is
// kept as it stands.
std::string DecodeHeaderText(std::string_view value);

}  // namespace velmora
