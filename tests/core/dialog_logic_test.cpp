#include "velmora/core/dialog_logic.h"

#include <gtest/gtest.h>

#include "velmora/core/extension.h"

namespace velmora {
namespace {

TEST(ErrorDisplayText, AddsAFullStopUnlessTheLastCharacterSortsAtOrBelowIt) {
  struct Row {
    const char* message;
    const char* shown;
  };
  const Row rows[] = {
      {"", ""},
      {"Access denied", "Access denied."},
      {"Done.", "Done."},
      {"Stop!", "Stop!"},
      {"Trailing blank ", "Trailing blank "},
      {"(see log)", "(see log)"},
      {"a, b,", "a, b,"},
      {"range 1-", "range 1-"},
      {"value 7", "value 7."},
      {"失敗しました．", "失敗しました．."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.message);
    EXPECT_EQ(ErrorDisplayText(row.message), row.shown);
  }
}

TEST(NameFilters, TurnsDescriptionPatternPairsIntoFilters) {
  EXPECT_EQ(NameFilters("Velmoraメールボックス (*.mbx)|*.mbx|すべてのファイル (*.*)|*.*"),
            (std::vector<std::string>{"Velmoraメールボックス (*.mbx)", "すべてのファイル (*.*)"}));
  EXPECT_EQ(NameFilters("Text|*.txt;*.eml"), (std::vector<std::string>{"Text (*.txt *.eml)"}));
  EXPECT_EQ(NameFilters("Lonely description"), (std::vector<std::string>{}));
}

TEST(FilterPairs, SplitsDescriptionsFromPatterns) {
  const std::vector<FilterPair> pairs = FilterPairs("Mail (*.mbx)|*.mbx|Text|*.txt;*.eml|Lonely");
  ASSERT_EQ(pairs.size(), 2u);
  EXPECT_EQ(pairs[0].description, "Mail (*.mbx)");
  EXPECT_EQ(pairs[0].patterns, "*.mbx");
  EXPECT_EQ(pairs[1].description, "Text");
  EXPECT_EQ(pairs[1].patterns, "*.txt;*.eml");
  EXPECT_TRUE(FilterPairs("").empty());
}

TEST(PrefillFromArguments, CountDecides) {
  EXPECT_EQ(PrefillFromArguments({"a.mbx"}).destination, "a.txt");
  EXPECT_EQ(PrefillFromArguments({"a.mbx", "b"}).destination, "b");
  EXPECT_EQ(PrefillFromArguments({"a", "b", "c"}).source, "");
  EXPECT_EQ(DerivedOutputName(""), ".txt");
}

}  // namespace
}  // namespace velmora
