#include "velmora/platform/user_language.h"

#include <cstdlib>
#include <string_view>

namespace velmora::platform {
namespace {

const char* Variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && value[0] != '\0' ? value : nullptr;
}

}  // namespace

std::string UserLanguageNames() {
  const char* locale = Variable("LC_ALL");
  if (locale == nullptr) locale = Variable("LC_MESSAGES");
  if (locale == nullptr) locale = Variable("LANG");
  if (locale == nullptr) return "";
  const std::string_view name = locale;
  if (name == "C" || name == "POSIX" || name.rfind("C.", 0) == 0) return "";
  const char* languages = Variable("LANGUAGE");
  return languages != nullptr ? std::string(languages) + ":" + locale : std::string(locale);
}

}  // namespace velmora::platform
