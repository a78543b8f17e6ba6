#include "velmora/platform/user_language.h"

#include <windows.h>

#include "velmora/platform/wide_text.h"
#include "wide_path.h"

namespace velmora::platform {

std::string UserLanguageNames() {
  wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
  const LCID locale = MAKELCID(::GetUserDefaultUILanguage(), SORT_DEFAULT);
  if (::LCIDToLocaleName(locale, name, LOCALE_NAME_MAX_LENGTH, 0) == 0) return "";
  return win32::ToUtf8(std::wstring_view(name));
}

}  // namespace velmora::platform
