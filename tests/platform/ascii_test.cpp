#include "velmora/platform/ascii.h"

#include <gtest/gtest.h>

#include <string>

namespace velmora::platform {
namespace {

// Every pair of bytes, at every place of names short (compared a byte at
// a time), of four to seven bytes (two overlapping halves of a word) and
// long (a word at a time, the last word overlapping): equal
// exactly where AsciiLower makes them equal. Bytes 0x80 and above whose
// low seven bits are letters (0xC1 and 0xE1 in Shift_JIS or UTF-8) never
// fold.
TEST(Ascii, NamesAreEqualExactlyWhereEachByteFoldsToTheSame) {
  for (const std::size_t size : {1u, 3u, 4u, 5u, 7u, 8u, 9u, 13u, 16u, 17u}) {
    for (std::size_t at = 0; at < size; ++at) {
      std::string a(size, 'x');
      std::string b(size, 'X');
      for (int x = 0; x < 256; ++x) {
        for (int y = 0; y < 256; ++y) {
          a[at] = static_cast<char>(x);
          b[at] = static_cast<char>(y);
          const bool expected = AsciiLower(a[at]) == AsciiLower(b[at]);
          ASSERT_EQ(EqualsIgnoringAsciiCase(a, b), expected)
              << "size " << size << " at " << at << ": " << x << " " << y;
        }
      }
    }
  }
}

TEST(Ascii, NamesOfOtherSizesDiffer) {
  EXPECT_FALSE(EqualsIgnoringAsciiCase("Date", "Date:"));
  EXPECT_TRUE(EqualsIgnoringAsciiCase("", ""));
  EXPECT_TRUE(StartsWithIgnoringAsciiCase("RETURN-PATH: <a@b>", "Return-Path:"));
  EXPECT_FALSE(StartsWithIgnoringAsciiCase("Return-Pat", "Return-Path:"));
  EXPECT_TRUE(EndsWithIgnoringAsciiCase("mail.MBX", ".mbx"));
}

}  // namespace
}  // namespace velmora::platform
