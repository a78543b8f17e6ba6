// A mailbox whose second message lies off the block grid, right behind the
// first inside its block, and what the dialog says of it: for the tests of
// both editions' question after the export.
#pragma once

#include <string>

namespace velmora::testing {

inline std::string OffGridMailbox() {
  std::string mailbox = "Date: 1\r\n\r\none\r\n.\r\nDate: 2\r\n\r\ntwo\r\n.\r\n";
  mailbox.resize(512, '\0');
  return mailbox;
}
// The classic export of its first message, and of its second.
inline constexpr char kFirstExported[] = "From export\r\nDate: 1\r\n\r\none\r\n";
inline constexpr char kSecondExported[] = "From export\r\nDate: 2\r\n\r\ntwo\r\n";
inline constexpr char kOffGridQuestion[] =
    "512バイトのグリッド外で，さらに1通のメッセージが見つかりました．これらも含めてエクスポートし直しますか．";
// The result box, with both messages or without the second, for output.
inline std::string ResultWithBoth(const std::string& output) {
  return "エクスポートに成功しました．\n2通のメッセージを " + output + " に書き込みました．";
}
inline std::string ResultWithout(const std::string& output) {
  return "エクスポートに成功しました．\n1通のメッセージを " + output +
         " に書き込みました．\n512バイトのグリッド外で見つかった1通のメッセージはエクスポートしていません．";
}

}  // namespace velmora::testing
