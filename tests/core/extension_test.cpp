#include "velmora/core/extension.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(ReplaceExtension, Table) {
  struct Row {
    const char* path;
    const char* expected;
  };
  const Row rows[] = {
      {"box.mbx", "box.txt"},
      {"C:\\mail\\inbox.mbx", "C:\\mail\\inbox.txt"},
      {"/home/u/inbox.mbx", "/home/u/inbox.txt"},
      {"inbox", "inbox.txt"},
      {"mail.d/inbox", "mail.d/inbox.txt"},
      {"mail.d\\inbox", "mail.d\\inbox.txt"},
      {"C:inbox", "C:inbox.txt"},
      {"mail.d:inbox", "mail.d:inbox.txt"},  // a ":" ends the search as a separator does
      {"archive.tar.mbx", "archive.tar.txt"},
      {"box.", "box.txt"},
      {".mbx", ".txt"},
      {"", ".txt"},
      {"受信箱.mbx", "受信箱.txt"},
      {"box.表", "box.txt"},  // one multi-byte character as the extension
      {"フォルダ.d/受信", "フォルダ.d/受信.txt"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.path);
    EXPECT_EQ(ReplaceExtension(row.path, ".txt"), row.expected);
  }
}

TEST(DerivedOutputName, EachFormat) {
  EXPECT_EQ(DerivedOutputName("mail/box.mbx"), "mail/box.txt");
  EXPECT_EQ(DerivedOutputName("mail/box.mbx", Format::kClassic), "mail/box.txt");
  EXPECT_EQ(DerivedOutputName("mail/box.mbx", Format::kMboxrd), "mail/box.mbox");
  EXPECT_EQ(DerivedOutputName("mail/box.mbx", Format::kEml), "mail/box");
  EXPECT_EQ(DerivedOutputName("mail.d/box", Format::kEml), "mail.d/box");
  EXPECT_EQ(DerivedOutputName("mail/box.mbx", Format::kMaildir), "mail/box");
}

TEST(HasMailboxExtension, Table) {
  struct Row {
    const char* name;
    bool expected;
  };
  const Row rows[] = {{"box.mbx", true}, {"BOX.MBX", true},        {"a.Mbx", true},    {".mbx", true},
                      {"mbx", false},    {"box.mbxx", false},      {"box.idx", false}, {"box.txt", false},
                      {"", false},       {"box.mb\xc3\x98", false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(HasMailboxExtension(row.name), row.expected);
  }
}

}  // namespace
}  // namespace velmora
