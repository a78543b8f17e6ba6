#include "velmora/core/error_display.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace velmora
