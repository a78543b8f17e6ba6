// What the console edition shows of outside text: every escape reads back
// one way only, and ordinary paths of either system stay as they are.
#include "visible_text.h"

#include <gtest/gtest.h>

#include <vector>

namespace velmora::cli {
namespace {

struct Case {
  const char* name;
  std::string text;
  std::string shown;
};

void ExpectShown(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(VisibleText(c.text), c.shown);
  }
}

TEST(VisibleText, BackslashesAreDoubledOnlyWhereTheyCouldStartAnEscape) {
  ExpectShown({
      {"a Windows path", "C:\\Users\\taro\\\xe3\x83\xa1\xe3\x83\xbc\xe3\x83\xab\\box.mbx",
       "C:\\Users\\taro\\\xe3\x83\xa1\xe3\x83\xbc\xe3\x83\xab\\box.mbx"},
      {"before x and two hex digits", "a\\x1b", "a\\\\x1b"},
      {"before x and two upper-case hex digits", "a\\x1B", "a\\\\x1B"},
      {"before x and one hex digit", "C:\\temp\\xa.txt", "C:\\temp\\xa.txt"},
      {"before x and no hex digit", "C:\\temp\\x.txt", "C:\\temp\\x.txt"},
      {"before x at the end", "a\\x", "a\\x"},
      {"before u and four hex digits", "a\\u202e", "a\\\\u202e"},
      {"before u and three hex digits", "a\\u202", "a\\u202"},
      {"before u and no hex digit", "C:\\users\\public", "C:\\users\\public"},
      {"before an upper-case X or U", "a\\X1b\\U202e", "a\\X1b\\U202e"},
      {"two in a row", "a\\\\b", "a\\\\b"},
      {"a device name", "\\\\.\\nul", "\\\\.\\nul"},
      {"two before x and two hex digits", "a\\\\x1b", "a\\\\\\\\x1b"},
      {"two at the end", "a\\\\", "a\\\\\\\\"},
      {"at the end", "a\\", "a\\\\"},
      {"before a control shown as an escape", "a\\\x1b", "a\\\\\\x1b"},
      {"before a direction override", "a\\\xe2\x80\xae", "a\\\\\\u202e"},
      {"before a byte that is not UTF-8", "a\\\x9b", "a\\\\\\x9b"},
  });
}

// Both ends of every range shown as an escape, and the characters just
// outside each: C0, DEL, C1, the embeddings and overrides, the isolates.
TEST(VisibleText, EachRangeOfEscapesEndsWhereItShould) {
  ExpectShown({
      {"U+0000", std::string(1, '\0'), "\\x00"},
      {"U+001F", "\x1f", "\\x1f"},
      {"U+0020", " ", " "},
      {"U+007E", "~", "~"},
      {"U+007F", "\x7f", "\\x7f"},
      {"U+0080", "\xc2\x80", "\\u0080"},
      {"U+009F", "\xc2\x9f", "\\u009f"},
      {"U+00A0", "\xc2\xa0", "\xc2\xa0"},
      {"U+2029", "\xe2\x80\xa9", "\xe2\x80\xa9"},
      {"U+202A", "\xe2\x80\xaa", "\\u202a"},
      {"U+202E", "\xe2\x80\xae", "\\u202e"},
      {"U+202F", "\xe2\x80\xaf", "\xe2\x80\xaf"},
      {"U+2065", "\xe2\x81\xa5", "\xe2\x81\xa5"},
      {"U+2066", "\xe2\x81\xa6", "\\u2066"},
      {"U+2069", "\xe2\x81\xa9", "\\u2069"},
      {"U+206A", "\xe2\x81\xaa", "\xe2\x81\xaa"},
  });
}

}  // namespace
}  // namespace velmora::cli
