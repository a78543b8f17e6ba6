// Header values for people to read: MIME encoded words
// ("=?ISO-2022-JP?B?...?=") decoded into UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace velmora {

// Decodes the encoded words of an unfolded header value into UTF-8, in
// any character set the system converts (ISO-2022-JP, Shift_JIS, EUC-JP,
// UTF-8, ISO-8859-x, ...). Blanks between two encoded words are dropped,
// and the bytes of neighbouring words in the same character set are joined
// before conversion, so a character split between two words survives.
// Unencoded ISO-2022-JP text is converted too. What cannot be decoded is
// kept as it stands.
std::string DecodeHeaderText(std::string_view value);

}  // namespace velmora
