#include "velmora/platform/charset.h"

#include "japanese_text.h"
#include "system_charset.h"

namespace velmora::platform {

bool ConvertToUtf8(const std::string& charset, std::string_view bytes, std::string* utf8) {
  if (IsShiftJisName(charset)) return DecodeShiftJis(bytes, utf8);
  if (IsIso2022JpName(charset)) return DecodeIso2022Jp(bytes, utf8);
  return SystemConvertToUtf8(charset, bytes, utf8);
}

}  // namespace velmora::platform
