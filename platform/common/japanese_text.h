// Shift_JIS and ISO-2022-JP decoded by tables of our own, the same on every
// system: the systems' converters differ (glibc takes Shift_JIS 81 60 for
// U+301C and knows no NEC row 13; Windows takes the code page 932 meaning,
// and Wine has no ISO-2022-JP). Japanese mail is written with code page
// 932, so that is the meaning both editions give.
#pragma once

#include <string>
#include <string_view>

namespace velmora::platform {

// True for the names of Shift_JIS and its Windows form ("Shift_JIS",
// "Windows-31J", "CP932", ...) and of ISO-2022-JP; case ignored.
bool IsShiftJisName(std::string_view charset);
bool IsIso2022JpName(std::string_view charset);

// Decodes code page 932 into UTF-8. Returns false, leaving *utf8
// unspecified, at a byte or a pair that has no character.
bool DecodeShiftJis(std::string_view bytes, std::string* utf8);

// Decodes ISO-2022-JP into UTF-8: ASCII (ESC ( B), JIS X 0201 Roman
// (ESC ( J, read as ASCII, as Windows does), half-width katakana (ESC ( I)
// and JIS X 0208 (ESC $ @, ESC $ B) with the code page 932 extensions
// (NEC row 13). Returns false at any other escape or a byte outside its set.
bool DecodeIso2022Jp(std::string_view bytes, std::string* utf8);

}  // namespace velmora::platform
