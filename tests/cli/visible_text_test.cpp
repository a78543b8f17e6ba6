// What the console edition shows of outside text: every escape reads back
// one way only, and ordinary paths of either system stay as they are.
#include "visible_text.h"

#include <gtest/gtest.h>

namespace velmora::cli {
namespace {

TEST(VisibleText, BackslashesAreDoubledOnlyWhereTheyCouldStartAnEscape) {
  const struct {
    const char* name;
    std::string text;
    std::string shown;
  } kCases[] = {
      {"a Windows path", "C:\\Users\\taro\\\xe3\x83\xa1\xe3\x83\xbc\xe3\x83\xab\\box.mbx",
       "C:\\Users\\taro\\\xe3\x83\xa1\xe3\x83\xbc\xe3\x83\xab\\box.mbx"},
      {"before x", "a\\x1b", "a\\\\x1b"},
      {"before u", "a\\u202e", "a\\\\u202e"},
      {"two in a row", "a\\\\b", "a\\\\\\b"},
      {"at the end", "a\\", "a\\\\"},
      {"before a control shown as an escape", "a\\\x1b", "a\\\\\\x1b"},
      {"before a direction override", "a\\\xe2\x80\xae", "a\\\\\\u202e"},
      {"before a byte that is not UTF-8", "a\\\x9b", "a\\\\\\x9b"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(VisibleText(c.text), c.shown);
  }
}

}  // namespace
}  // namespace velmora::cli
