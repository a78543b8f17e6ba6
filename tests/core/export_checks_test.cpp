#include "velmora/core/export_checks.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "temp_dir.h"
#include "velmora/core/messages.h"

namespace velmora {
namespace {

TEST(CheckExportPaths, RefusalsInTheirOrder) {
  testing::TempDir dir;
  const std::string box = dir.File("box.mbx");
  testing::WriteFile(box, "Date: x\r\n.\r\n");
  std::filesystem::create_directory(dir.File("folder"));
  std::filesystem::create_directory(dir.File("folder.mbx"));
  // Symbolic links where the system lets the test make one (not under Wine).
  std::error_code no_links;
  std::filesystem::create_symlink(testing::Utf8Path(box), testing::Utf8Path(dir.File("link")), no_links);
  std::filesystem::create_hard_link(testing::Utf8Path(box), testing::Utf8Path(dir.File("hard")));
  testing::WriteFile(dir.File("other.mbx"), "Date: y\r\n.\r\n");
  testing::WriteFile(dir.File("Other.MBX"), "Date: y\r\n.\r\n");

  struct Row {
    const char* name;
    std::string source;
    std::string destination;
    PathCheck expected;
  };
  const Row rows[] = {
      {"both empty: the source comes first", "", "", PathCheck::kMissingSource},
      {"missing source", dir.File("none.mbx"), dir.File("out.txt"), PathCheck::kMissingSource},
      {"a folder is not a mailbox", dir.File("folder"), dir.File("out.txt"), PathCheck::kMissingSource},
      {"empty destination", box, "", PathCheck::kEmptyDestination},
      {"the same text", box, box, PathCheck::kSameName},
      {"the same file by a symbolic link", box, dir.File("link"), PathCheck::kSameName},
      {"the same file by a hard link", box, dir.File("hard"), PathCheck::kSameName},
      {"the same file by a relative spelling", box, dir.File("folder/../box.mbx"), PathCheck::kSameName},
      {"another existing mailbox", box, dir.File("other.mbx"), PathCheck::kMailboxAsOutput},
      {"another existing mailbox in capitals", box, dir.File("Other.MBX"), PathCheck::kMailboxAsOutput},
      {"a new name ending in .mbx", box, dir.File("new.mbx"), PathCheck::kOk},
      {"a folder named like a mailbox", box, dir.File("folder.mbx"), PathCheck::kOk},
      {"a new file", box, dir.File("out.txt"), PathCheck::kOk},
      {"an existing other file", box, dir.File("folder/../folder"), PathCheck::kOk},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    if (no_links && row.destination == dir.File("link")) continue;
    EXPECT_EQ(CheckExportPaths(row.source, row.destination), row.expected);
  }
}

TEST(Messages, EachRefusalHasItsText) {
  EXPECT_EQ(messages::ForCheck(PathCheck::kOk), nullptr);
  EXPECT_STREQ(messages::ForCheck(PathCheck::kMissingSource), ".mbxファイルがありません．");
  EXPECT_STREQ(messages::ForCheck(PathCheck::kEmptyDestination), "出力ファイルを指定してください．");
  EXPECT_STREQ(messages::ForCheck(PathCheck::kSameName), "出力ファイルと入力ファイルは別の名前を指定してください．");
  EXPECT_STREQ(messages::ForCheck(PathCheck::kMailboxAsOutput), ".mbxファイルは出力ファイルに指定できません．");
}

// How an output that is the mailbox reaches it, told by the names alone.
TEST(SameNameReason, SaysHowTheOutputReachesTheMailbox) {
  const std::string box = testing::Utf8String(std::filesystem::current_path() / "box.mbx");
  const struct {
    std::string output;
    std::string reason;
  } rows[] = {
      {box, "is the mailbox itself"},
      {"box.mbx", "is the mailbox itself (another spelling of " + box + ")"},
      {"./sub/../box.mbx", "is the mailbox itself (another spelling of " + box + ")"},
      {"sub/copy.txt", "is the mailbox itself (a link to " + box + ")"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.output);
    EXPECT_EQ(SameNameReason(box, row.output), row.reason);
  }
}

}  // namespace
}  // namespace velmora
