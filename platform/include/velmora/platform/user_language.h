// The language the user's settings ask programs to speak, and the
// system's own error texts in the language the program speaks.
#pragma once

#include <string>

namespace velmora::platform {

// The names of the languages the user asks for, most wanted first, joined
// by ":" as LANGUAGE joins them: on POSIX the locale variables as gettext
// reads them (LANGUAGE, then the first set of LC_ALL, LC_MESSAGES and
// LANG; nothing at all for the "C" and "POSIX" locales, where LANGUAGE is
// not read either); on Windows the user's interface language ("ja-JP").
std::string UserLanguageNames();

// Makes ErrorText speak Japanese (true) or English: on POSIX the C
// library's texts in the user's messages locale, in UTF-8; on Windows
// FormatMessage's in that language where the system has it. Call once,
// before any other thread runs.
void UseSystemTextsInJapanese(bool japanese);

}  // namespace velmora::platform
