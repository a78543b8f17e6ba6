#include "velmora/platform/error.h"

#include <windows.h>

#include <atomic>

#include "velmora/platform/user_language.h"

#include "wide_path.h"

namespace velmora::platform {
namespace {

// The language FormatMessage is asked for; 0: the system's own choice.
std::atomic<DWORD> text_language{0};

DWORD Format(Error::Code code, DWORD language, wchar_t** text) {
  return ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                          nullptr, static_cast<DWORD>(code), language, reinterpret_cast<wchar_t*>(text), 0, nullptr);
}

}  // namespace

std::string ErrorText(Error::Code code) {
  wchar_t* text = nullptr;
  // In the program's language where the system has its texts in it, else
  // as the system chooses (language 0: the user's own).
  const DWORD language = text_language.load();
  DWORD n = language != 0 ? Format(code, language, &text) : 0;
  if (n == 0) n = Format(code, 0, &text);
  if (n == 0 || text == nullptr) return "Unknown error " + std::to_string(code);
  std::wstring message(text, n);
  ::LocalFree(text);
  while (!message.empty() && (message.back() == L'\r' || message.back() == L'\n' || message.back() == L' ')) {
    message.pop_back();
  }
  return win32::ToUtf8(message);
}

Error Error::FromSystem(Code code) { return Error(code, ErrorText(code)); }

void UseSystemTextsInJapanese(bool japanese) {
  text_language.store(
      MAKELANGID(japanese ? LANG_JAPANESE : LANG_ENGLISH, japanese ? SUBLANG_DEFAULT : SUBLANG_ENGLISH_US));
}

}  // namespace velmora::platform
