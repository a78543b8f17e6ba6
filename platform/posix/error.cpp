#include "velmora/platform/error.h"

#include <libintl.h>

#include <clocale>
#include <cstring>

#include "velmora/platform/user_language.h"

namespace velmora::platform {
namespace {

// strerror_r comes in two forms: the XSI one fills the buffer and returns
// 0, the GNU one returns the text (which may not be in the buffer).
[[maybe_unused]] const char* TextOf(int result, const char* buffer) { return result == 0 ? buffer : nullptr; }
[[maybe_unused]] const char* TextOf(const char* result, const char*) { return result; }

}  // namespace

std::string ErrorText(Error::Code code) {
  char buffer[256] = "";
  const char* text = TextOf(::strerror_r(static_cast<int>(code), buffer, sizeof buffer), buffer);
  return text != nullptr && text[0] != '\0' ? text : "Unknown error " + std::to_string(code);
}

Error Error::FromSystem(Code code) { return Error(code, ErrorText(code)); }

void UseSystemTextsInJapanese(bool japanese) {
  if (!japanese) return;  // the C locale's texts are the English ones
  std::setlocale(LC_MESSAGES, "");
  // The program's character type stays that of the C locale: the C
  // library's texts are asked for in UTF-8, which is what the program writes.
  ::bind_textdomain_codeset("libc", "UTF-8");
}

}  // namespace velmora::platform
