// The character sets every edition decodes alike, byte for byte: Shift_JIS
// in its code page 932 meaning and ISO-2022-JP from our own tables, the
// others through the system's converter.
#include "velmora/platform/charset.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmora::platform {
namespace {

TEST(Charset, DecodesTheSameOnEverySystem) {
  const struct {
    const char* charset;
    std::string bytes;
    const char* text;  // nullptr: refused
  } kRows[] = {
      {"Shift_JIS", "\x93\xfa\x96\x7b\x8c\xea", "日本語"},
      {"Shift_JIS", "\x81\x60", "～"},  // the full-width tilde, not the wave dash
      {"Shift_JIS", "\x87\x40", "①"},   // NEC row 13
      {"Shift_JIS", "\xfa\x40", "ⅰ"},   // an IBM extension
      {"Shift_JIS", "\x95\x5c", "表"},  // a second byte that is "\" in ASCII
      {"Shift_JIS", "a\\~", "a\\~"},    // ASCII as it is, no yen sign
      {"Shift_JIS", "\xb1\xdd", "ｱﾝ"},
      {"Windows-31J", "\x81\x60", "～"},
      {"cp932", "\x87\x40", "①"},
      {"SJIS", "\x82\xa0", "あ"},
      {"Shift_JIS", "\x82", nullptr},  // a lead byte alone
      {"Shift_JIS", "\x80", nullptr},
      {"Shift_JIS", "\x85\x40", nullptr},  // a pair with no character
      {"ISO-2022-JP", "\x1b$B4A;z\x1b(B", "漢字"},
      {"iso-2022-jp", "\x1b$B!A\x1b(B", "～"},    // the pair that is 81 60 in Shift_JIS
      {"ISO-2022-JP", "\x1b$B-!\x1b(B", "①"},     // NEC row 13 as Windows writes it
      {"ISO-2022-JP", "\x1b$@I=\x1b(B", "表"},    // the older escape of JIS X 0208
      {"ISO-2022-JP", "\x1b$B!@\x1b(B", "＼"},    // row 1 cell 32: Shift_JIS 81 5F
      {"ISO-2022-JP", "\x1b$B!`\x1b(B", "÷"},     // row 1 cell 64: 81 80, the first trail byte after 7F
      {"ISO-2022-JP", "\x1b(J\\~\x1b(B", "\\~"},  // Roman read as ASCII
      {"ISO-2022-JP", "\x1b(I1\x1b(B", "ｱ"},
      {"ISO-2022-JP", "a \x1b$B$\"\x1b(B b", "a あ b"},
      {"ISO-2022-JP", "\x1b$(D0!\x1b(B", nullptr},  // JIS X 0212: not known
      {"ISO-2022-JP", "\x1b$B4A;", nullptr},        // cut inside a character
      {"ISO-2022-JP", "caf\xe9", nullptr},          // eight bits
      {"UTF-8", "\xe6\x97\xa5", "日"},
      {"ISO-8859-1", "caf\xe9", "café"},
      {"UTF-8", "\xff", nullptr},
      {"no-such-charset", "abc", nullptr},
  };
  for (const auto& row : kRows) {
    SCOPED_TRACE(std::string(row.charset) + " " + testing::PrintToString(row.bytes));
    std::string text;
    const bool ok = ConvertToUtf8(row.charset, row.bytes, &text);
    EXPECT_EQ(ok, row.text != nullptr);
    if (ok && row.text != nullptr) {
      EXPECT_EQ(text, row.text);
    }
  }
}

// Every pair of lead and trail bytes: what has a character in code page 932
// decodes to one character, the rest is refused, and nothing crashes.
TEST(Charset, EveryShiftJisPairDecodesToOneCharacterOrNone) {
  int characters = 0;
  for (int lead = 0x81; lead <= 0xFC; lead = lead == 0x9F ? 0xE0 : lead + 1) {
    for (int trail = 0x40; trail <= 0xFC; ++trail) {
      const std::string pair = {static_cast<char>(lead), static_cast<char>(trail)};
      std::string text;
      if (!ConvertToUtf8("Shift_JIS", pair, &text)) continue;
      ++characters;
      int starts = 0;  // of UTF-8 sequences: bytes other than 10xxxxxx
      for (const char c : text) starts += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
      ASSERT_EQ(starts, 1) << lead << " " << trail;
      ASSERT_GE(text.size(), 2u) << lead << " " << trail;  // never ASCII
    }
  }
  EXPECT_EQ(characters, 9604);  // JIS X 0208, NEC and IBM rows, the user-defined area
}

// Every JIS X 0208 cell in ISO-2022-JP decodes as its Shift_JIS pair does
// in code page 932, or is refused as that pair is. A lead byte holds two
// rows: the odd row's 94 cells take the trail bytes 40-7E and 80-9E, the
// even row's 9F-FC.
TEST(Charset, EveryJisCellDecodesAsItsShiftJisPair) {
  std::vector<unsigned char> trails;
  for (int trail = 0x40; trail <= 0xFC; ++trail) {
    if (trail != 0x7F) trails.push_back(static_cast<unsigned char>(trail));
  }
  ASSERT_EQ(trails.size(), 2u * 94);
  int characters = 0;
  for (int row = 0; row < 94; ++row) {
    const int pair = row / 2;
    const int lead = pair < 31 ? 0x81 + pair : 0xE0 + pair - 31;
    for (int cell = 0; cell < 94; ++cell) {
      const std::string jis = {'\x1b', '$', 'B', static_cast<char>(0x21 + row), static_cast<char>(0x21 + cell),
                               '\x1b', '(', 'B'};
      const std::string shift_jis = {static_cast<char>(lead), static_cast<char>(trails[(row % 2) * 94 + cell])};
      std::string from_jis;
      std::string from_shift_jis;
      const bool jis_ok = ConvertToUtf8("ISO-2022-JP", jis, &from_jis);
      const bool shift_jis_ok = ConvertToUtf8("Shift_JIS", shift_jis, &from_shift_jis);
      SCOPED_TRACE("row " + std::to_string(row + 1) + " cell " + std::to_string(cell + 1));
      ASSERT_EQ(jis_ok, shift_jis_ok);
      if (jis_ok) {
        ASSERT_EQ(from_jis, from_shift_jis);
        ++characters;
      }
    }
  }
  EXPECT_EQ(characters, 7336);  // rows 1-8, 13, 16-84 and 89-92, as Python's cp932 codec counts them
}

}  // namespace
}  // namespace velmora::platform
