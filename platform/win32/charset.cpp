#include "system_charset.h"

#include <windows.h>

#include <climits>

#include "wide_path.h"

namespace velmora::platform {
namespace {

struct CodePageName {
  const char* name;
  UINT code_page;
};

// The character sets of mail headers that the system's code pages cover.
// Shift_JIS and ISO-2022-JP never come here: they are decoded by our own
// tables (japanese_text.h), since Wine lacks the ISO-2022-JP code pages.
constexpr CodePageName kCodePages[] = {
    {"utf-8", CP_UTF8},     {"us-ascii", 20127},    {"iso-8859-1", 28591},   {"iso-8859-2", 28592},
    {"iso-8859-3", 28593},  {"iso-8859-4", 28594},  {"iso-8859-5", 28595},   {"iso-8859-6", 28596},
    {"iso-8859-7", 28597},  {"iso-8859-8", 28598},  {"iso-8859-9", 28599},   {"iso-8859-13", 28603},
    {"iso-8859-15", 28605}, {"windows-1250", 1250}, {"windows-1251", 1251},  {"windows-1252", 1252},
    {"windows-1253", 1253}, {"windows-1254", 1254}, {"windows-1255", 1255},  {"windows-1256", 1256},
    {"windows-1257", 1257}, {"windows-1258", 1258}, {"koi8-r", 20866},       {"koi8-u", 21866},
    {"euc-jp", 20932},      {"euc-kr", 51949},      {"ks_c_5601-1987", 949}, {"gb2312", 936},
    {"gbk", 936},           {"gb18030", 54936},     {"big5", 950},
};

bool SameName(const std::string& a, const char* b) {
  std::size_t i = 0;
  for (; i < a.size() && b[i] != '\0'; ++i) {
    const char lower = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] + 32) : a[i];
    if (lower != b[i]) return false;
  }
  return i == a.size() && b[i] == '\0';
}

}  // namespace

bool SystemConvertToUtf8(const std::string& charset, std::string_view bytes, std::string* utf8) {
  UINT code_page = 0;
  for (const CodePageName& entry : kCodePages) {
    if (SameName(charset, entry.name)) code_page = entry.code_page;
  }
  if (code_page == 0 || bytes.size() > INT_MAX) return false;
  utf8->clear();
  if (bytes.empty()) return true;
  const int size = static_cast<int>(bytes.size());
  const int n = ::MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, bytes.data(), size, nullptr, 0);
  if (n <= 0) return false;
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  ::MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, bytes.data(), size, wide.data(), n);
  *utf8 = win32::ToUtf8(wide);
  return true;
}

}  // namespace velmora::platform
