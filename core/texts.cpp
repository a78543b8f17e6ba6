#include "velmora/core/texts.h"

#include <atomic>
#include <cctype>
#include <cstddef>
#include <string>

#include "velmora/platform/own_words.h"
#include "velmora/platform/user_language.h"

namespace velmora {
namespace {

constexpr const char* kEnglish[] = {
#define VELMORA_TEXT(id, english) english,
#include "velmora/core/text_list.inc"
#undef VELMORA_TEXT
};

// Made by the build from po/ja.po, in the order of the list above.
constexpr const char* kJapanese[] = {
#include "ja_texts.inc"
};

static_assert(std::size(kEnglish) == static_cast<std::size_t>(TextId::kCount));
static_assert(std::size(kJapanese) == std::size(kEnglish));

// Each id as it is spelt, in the order of the list.
constexpr std::string_view kIdNames[] = {
#define VELMORA_TEXT(id, english) #id,
#include "velmora/core/text_list.inc"
#undef VELMORA_TEXT
};

std::atomic<Language> current{Language::kEnglish};

std::string PlatformWords(platform::OwnWords what, std::string_view detail) {
  using platform::OwnWords;
  switch (what) {
    case OwnWords::kNotRegularFifo: return Text(TextId::kNotRegularFifo);
    case OwnWords::kNotRegularCharacterDevice: return Text(TextId::kNotRegularCharacterDevice);
    case OwnWords::kNotRegularBlockDevice: return Text(TextId::kNotRegularBlockDevice);
    case OwnWords::kNotRegularSocket: return Text(TextId::kNotRegularSocket);
    case OwnWords::kNotRegularOther: return Text(TextId::kNotRegularOther);
    case OwnWords::kNotRegularFile: return Text(TextId::kNotRegularFile);
    case OwnWords::kBrokenLink: return TextWith(TextId::kBrokenLink, {detail});
    case OwnWords::kIsFolder: return Text(TextId::kIsFolder);
    case OwnWords::kIsDevice: return Text(TextId::kIsDevice);
    case OwnWords::kIsDeviceNamed: return TextWith(TextId::kIsDeviceNamed, {detail});
    case OwnWords::kAlternateStream: return Text(TextId::kAlternateStream);
    case OwnWords::kNotFolder: return Text(TextId::kNotFolder);
    case OwnWords::kNotFolderFile: return Text(TextId::kNotFolderFile);
    case OwnWords::kSymbolicLinkInOutput: return Text(TextId::kSymbolicLinkInOutput);
    case OwnWords::kLinkInOutput: return Text(TextId::kLinkInOutput);
    case OwnWords::kIsDeviceNotOnDisk: return TextWith(TextId::kIsDeviceNotOnDisk, {detail});
  }
  return Text(TextId::kErrorUnknown);
}

// The platform layer's words are the catalog's wherever the catalog is in
// the program: handed over before main() runs.
[[maybe_unused]] const bool words_handed_over = (platform::SetOwnWords(&PlatformWords), true);

bool IsNameOf(std::string_view name, std::string_view language) {
  if (name.size() < 2) return false;
  for (std::size_t i = 0; i < 2; ++i) {
    if ((name[i] | 0x20) != language[i]) return false;
  }
  return name.size() == 2 || name[2] == '_' || name[2] == '-' || name[2] == '.' || name[2] == '@';
}

}  // namespace

void SetLanguage(Language language) { current.store(language); }

Language CurrentLanguage() { return current.load(); }

Language LanguageOfNames(std::string_view names) {
  while (!names.empty()) {
    const std::size_t colon = names.find(':');
    const std::string_view name = names.substr(0, colon);
    if (IsNameOf(name, "ja")) return Language::kJapanese;
    if (IsNameOf(name, "en")) return Language::kEnglish;
    names = colon == std::string_view::npos ? std::string_view() : names.substr(colon + 1);
  }
  return Language::kEnglish;
}

Language UserLanguage() { return LanguageOfNames(platform::UserLanguageNames()); }

void UseUserLanguage() {
  const Language language = UserLanguage();
  SetLanguage(language);
  platform::UseSystemTextsInJapanese(language == Language::kJapanese);
}

const char* Text(TextId id, Language language) {
  const auto index = static_cast<std::size_t>(id);
  if (index >= std::size(kEnglish)) return "";
  return language == Language::kJapanese ? kJapanese[index] : kEnglish[index];
}

const char* Text(TextId id) { return Text(id, CurrentLanguage()); }

std::string TextWith(TextId id, std::initializer_list<std::string_view> arguments) {
  const std::string_view text = Text(id);
  std::string out;
  out.reserve(text.size() + 32);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '{' && i + 2 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9' && text[i + 2] == '}') {
      const auto n = static_cast<std::size_t>(text[i + 1] - '1');
      if (n < arguments.size()) out += arguments.begin()[n];
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

const char* FormatHelpText(std::string_view format_name) {
  if (format_name.empty()) return nullptr;
  std::string id = "kFormatHelp" + std::string(format_name);
  id[11] = static_cast<char>(std::toupper(static_cast<unsigned char>(id[11])));
  for (std::size_t i = 0; i < std::size(kIdNames); ++i) {
    if (kIdNames[i] == id) return Text(static_cast<TextId>(i));
  }
  return nullptr;
}

}  // namespace velmora
