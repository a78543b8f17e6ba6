#include "velmora/platform/error.h"

#include <windows.h>

#include "wide_path.h"

namespace velmora::platform {

std::string ErrorText(Error::Code code) {
  wchar_t* text = nullptr;
  // Language 0: the user's own language, as the rest of the desktop speaks.
  const DWORD n =
      ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  if (n == 0 || text == nullptr) return "Unknown error " + std::to_string(code);
  std::wstring message(text, n);
  ::LocalFree(text);
  while (!message.empty() && (message.back() == L'\r' || message.back() == L'\n' || message.back() == L' ')) {
    message.pop_back();
  }
  return win32::ToUtf8(message);
}

Error Error::FromSystem(Code code) { return Error(code, ErrorText(code)); }

}  // namespace velmora::platform
