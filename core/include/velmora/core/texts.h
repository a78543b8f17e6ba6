// Every sentence the program says to its user, in the user's language: the
// one home of the dialogs', the console edition's and the engine's words.
// The English text is the key the translators' file (po/ja.po) translates;
// the build turns that file into a table inside the program.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace velmora {

enum class Language { kEnglish, kJapanese };

enum class TextId {
#define VELMORA_TEXT(id, english) id,
#include "velmora/core/text_list.inc"
#undef VELMORA_TEXT
  kCount,
};

// The language the texts are given in; English until a front end chooses
// (once, at its start, before any other thread runs).
void SetLanguage(Language language);
Language CurrentLanguage();

// The language a user's settings ask for: on Windows the user's interface
// language, elsewhere the locale variables as gettext reads them
// (LANGUAGE, LC_ALL, LC_MESSAGES, LANG). Japanese for any "ja" name, else
// English.
Language UserLanguage();

// Speaks the user's language from now on, the system's error texts too.
// Call once, at the start, before any other thread runs.
void UseUserLanguage();

// The first of the names (as in LANGUAGE: "ja_JP.UTF-8", "en", "ja-JP")
// that has a catalog decides; English when none does.
Language LanguageOfNames(std::string_view names);

// The text in the current language, or in the one given.
const char* Text(TextId id);
const char* Text(TextId id, Language language);

// The line of --help that says what a format makes, by the format's name
// (as --format takes it): the catalog's kFormatHelp followed by that name,
// its first letter capitalised ("mboxrd": kFormatHelpMboxrd). Null for a
// format the catalog has no line for.
const char* FormatHelpText(std::string_view format_name);

// The text with "{1}" ... "{9}" replaced by the arguments, in the order
// the language puts them.
std::string TextWith(TextId id, std::initializer_list<std::string_view> arguments);

}  // namespace velmora
