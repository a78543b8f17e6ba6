#include "system_charset.h"

#include <iconv.h>

#include <cerrno>

namespace velmora::platform {

bool SystemConvertToUtf8(const std::string& charset, std::string_view bytes, std::string* utf8) {
  iconv_t converter = ::iconv_open("UTF-8", charset.c_str());
  if (converter == reinterpret_cast<iconv_t>(-1)) return false;
  utf8->clear();
  char* in = const_cast<char*>(bytes.data());
  std::size_t in_left = bytes.size();
  char buffer[1024];
  bool ok = true;
  // The final call with no input lets stateful sets (ISO-2022-JP) return
  // to their initial state.
  for (bool flushing = false;;) {
    char* out = buffer;
    std::size_t out_left = sizeof buffer;
    const std::size_t r = flushing ? ::iconv(converter, nullptr, nullptr, &out, &out_left)
                                   : ::iconv(converter, &in, &in_left, &out, &out_left);
    utf8->append(buffer, static_cast<std::size_t>(out - buffer));
    if (r != static_cast<std::size_t>(-1)) {
      if (flushing) break;
      flushing = true;
    } else if (errno != E2BIG) {
      ok = false;  // an invalid or incomplete sequence
      break;
    }
  }
  ::iconv_close(converter);
  return ok;
}

}  // namespace velmora::platform
