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
  // Symbolic links where the system lets the test make one (not under Wine).
  std::error_code no_links;
  std::filesystem::create_symlink(testing::Utf8Path(box), testing::Utf8Path(dir.File("link")), no_links);
  std::filesystem::create_hard_link(testing::Utf8Path(box), testing::Utf8Path(dir.File("hard")));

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
}

}  // namespace
}  // namespace velmora
