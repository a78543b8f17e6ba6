#include "velmora/core/texts.h"

#include <gtest/gtest.h>

#include <string>

#include "velmora/formats.h"

namespace velmora {
namespace {

TEST(Texts, TheLanguageIsTheFirstNameWithACatalog) {
  const struct {
    const char* names;
    Language language;
  } rows[] = {
      {"", Language::kEnglish},
      {"ja_JP.UTF-8", Language::kJapanese},
      {"ja", Language::kJapanese},
      {"ja-JP", Language::kJapanese},  // Windows' form
      {"JA_jp.eucJP", Language::kJapanese},
      {"ja@latin", Language::kJapanese},
      {"jav", Language::kEnglish},  // Javanese
      {"de_DE.UTF-8", Language::kEnglish},
      {"de:ja:en", Language::kJapanese},
      {"en:ja", Language::kEnglish},
      {"en_GB:ja_JP.UTF-8", Language::kEnglish},
      {"fr::ja", Language::kJapanese},
      {"j", Language::kEnglish},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.names);
    EXPECT_EQ(LanguageOfNames(row.names), row.language);
  }
}

TEST(Texts, PlacesAreFilledInTheOrderOfTheLanguage) {
  SetLanguage(Language::kEnglish);
  EXPECT_EQ(TextWith(TextId::kBytesWritten, {"12", "out.txt"}), ", 12 bytes written to out.txt");
  SetLanguage(Language::kJapanese);
  // Japanese names the file before the number.
  EXPECT_EQ(TextWith(TextId::kBytesWritten, {"12", "out.txt"}), "，out.txt に12バイト書き込み");
  // A place with no argument, and braces that are no place, stay harmless.
  EXPECT_EQ(TextWith(TextId::kTryHelp, {}), "詳しくは ' --help' を実行してください．");
  SetLanguage(Language::kEnglish);
  EXPECT_EQ(TextWith(TextId::kUsageFileFormat, {"{2}", "x"}), "\"{2}\" (x), ");
}

TEST(Texts, TheDialogsSentencesAreTheSameInEveryLanguage) {
  for (const TextId id : {TextId::kMissingSource, TextId::kEmptyDestination, TextId::kSameName,
                          TextId::kMailboxAsOutput, TextId::kExportSucceeded, TextId::kExportFailed}) {
    EXPECT_STREQ(Text(id, Language::kJapanese), Text(id, Language::kEnglish));
  }
  EXPECT_STREQ(Text(TextId::kCount), "");
}

// A format added to the engine's list needs its line of --help in the
// catalog, in every language.
TEST(Texts, EveryFormatHasItsLineOfHelp) {
  for (const FormatInfo& format : Formats()) {
    SCOPED_TRACE(format.name);
    const char* help = FormatHelpText(format.name);
    ASSERT_NE(help, nullptr);
    EXPECT_STRNE(help, "");
  }
  EXPECT_EQ(FormatHelpText("mh"), nullptr);
  EXPECT_EQ(FormatHelpText(""), nullptr);
  SetLanguage(Language::kJapanese);
  const std::string japanese = FormatHelpText("mboxrd");
  SetLanguage(Language::kEnglish);
  EXPECT_NE(japanese, FormatHelpText("mboxrd"));
}

}  // namespace
}  // namespace velmora
