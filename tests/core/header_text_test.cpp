// Encoded words in header values, decoded for people to read.
#include "velmora/core/header_text.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(DecodeHeaderText, DecodesEncodedWordsInTheCommonCharacterSets) {
  const struct {
    const char* name;
    const char* value;
    const char* text;
  } kCases[] = {
      {"plain ASCII", "Meeting notes", "Meeting notes"},
      {"ISO-2022-JP, B", "=?iso-2022-jp?B?GyRCMnE1RCROO3FOQRsoQg==?=", "会議の資料"},
      {"charset in upper case", "=?ISO-2022-JP?B?GyRCMnE1RCROO3FOQRsoQg==?=", "会議の資料"},
      {"Shift_JIS", "=?shift_jis?B?k/qWe4zq?=", "日本語"},
      {"raw Shift_JIS", "\x93\xfa\x96\x7b\x8c\xea", "日本語"},
      {"raw Shift_JIS with half-width kana", "Re: \xb1\xb2 \x90\xb6\x82\xcc", "Re: ｱｲ 生の"},
      {"raw Shift_JIS beside an encoded word", "=?utf-8?B?5pel?= \x96\x7b", "日 本"},
      {"EUC-JP", "=?euc-jp?B?xvzL3Ljs?=", "日本語"},
      {"UTF-8", "=?utf-8?B?5pel5pys6Kqe?=", "日本語"},
      {"ISO-8859-1, Q with _ and =20", "=?ISO-8859-1?Q?Caf=E9_ol=E9=20!?=", "Café olé !"},
      {"ISO-8859-15", "=?iso-8859-15?q?=A4?=", "€"},
      {"language part", "=?utf-8*ja?B?5pel5pys6Kqe?=", "日本語"},
      {"text around a word", "Re: =?utf-8?B?5pel5pys6Kqe?= (2)", "Re: 日本語 (2)"},
      {"blanks between words dropped", "=?utf-8?B?5pel?=  \t =?utf-8?B?5pys?=", "日本"},
      {"a character split between words", "=?utf-8?B?5pel5g==?= =?utf-8?B?nKzoqp4=?=", "日本語"},
      {"different sets side by side", "=?shift_jis?B?k/qWe4zq?= =?utf-8?B?5pel?=", "日本語日"},
      {"name and address", "=?ISO-2022-JP?B?GyRCOzNFRBsoQg==?= <yamada@example.jp>", "山田 <yamada@example.jp>"},
      {"unencoded ISO-2022-JP", "\x1b$B4A;z\x1b(B", "漢字"},
      {"an unfinished word before a word", "=?a?B?xx=?utf-8?B?5pel?=", "=?a?B?xx日"},
  };
  for (const auto& c : kCases) EXPECT_EQ(DecodeHeaderText(c.value), c.text) << c.name;
}

TEST(DecodeHeaderText, KeepsWhatItCannotDecode) {
  const char* kValues[] = {
      "=?no-such-charset?B?5pel?=",  // unknown set
      "=?utf-8?X?abc?=",             // unknown encoding
      "=?utf-8?B?5pel",              // unfinished
      "=?utf-8?B?*&^?=",             // not base64
      "=?utf-8?Q?=ZZ?=",             // bad hex
      "=?utf-8?Q?=A?=",              // cut hex
      "=?utf-8?Q?a?b?=",             // a "?" inside the encoded text
      "=?utf-8?B?/w==?=",            // decodes, but is not UTF-8
      "=??B?5pel?=",                 // no set named
      "=?",
      "caf\xe9",    // raw 8-bit text
      "\x1b$B4A;",  // ISO-2022-JP cut inside a character
  };
  for (const char* value : kValues) EXPECT_EQ(DecodeHeaderText(value), value) << value;
  EXPECT_EQ(DecodeHeaderText("=?bogus?B?5pel?= =?bogus?B?5pys?="), "=?bogus?B?5pel?= =?bogus?B?5pys?=");
  EXPECT_EQ(DecodeHeaderText("=?bogus?B?5pel?= =?utf-8?B?5pys?="), "=?bogus?B?5pel?=本");
}

}  // namespace
}  // namespace velmora
