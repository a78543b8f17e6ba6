#include "velmora/core/name_filters.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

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

}  // namespace
}  // namespace velmora
