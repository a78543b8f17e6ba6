// The exit status tells a script what an export did: 0 all that was found
// is in the output, 3 messages found off the block grid were left out,
// 1 refused or failed, 2 a usage error; a batch's total line counts what it
// left out.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "blocks.h"
#include "cli.h"
#include "run_cli.h"
#include "temp_dir.h"

namespace velmora {
namespace {

using testing::Block;

// Two messages on the grid, one shifted off it behind the end line of the
// second.
const std::string kOffGrid = Block("Date: 1\r\n\r\nfirst\r\n.\r\n") + Block("Date: 2\r\n\r\nsecond\r\n.\r\n") +
                             std::string(7, '\0') + "Date: 3\r\n\r\nshifted\r\n.\r\n";
const std::string kIntact = Block("Date: 1\r\n\r\nfirst\r\n.\r\n");

TEST(ExitStatus, SaysWhetherFoundMailWasLeftOut) {
  testing::TempDir dir;
  const std::string intact = dir.File("intact/a.mbx");
  const std::string off_grid = dir.File("damaged/b.mbx");
  std::filesystem::create_directory(std::filesystem::u8path(dir.File("intact")));
  std::filesystem::create_directory(std::filesystem::u8path(dir.File("damaged")));
  testing::WriteFile(intact, kIntact);
  testing::WriteFile(off_grid, kOffGrid);
  const std::string out = dir.File("out.txt");
  const std::string left_out_total =
      "velmora-export: 2 of 2 mailboxes exported, 1 message found off the 512-byte grid left out (--deep exports "
      "it)\n";
  const struct {
    const char* name;
    std::vector<std::string> args;
    int status;
    std::string last_line;  // of standard error; empty: not looked at
  } rows[] = {
      {"intact", {intact, out}, 0, ""},
      {"off the grid, left out", {off_grid, out}, cli::kExitLeftOut, ""},
      {"off the grid, quiet", {"-q", off_grid, out}, cli::kExitLeftOut, ""},
      {"off the grid, mboxrd", {"--format", "mboxrd", off_grid, out}, cli::kExitLeftOut, ""},
      {"off the grid, --deep", {"--deep", off_grid, out}, 0, ""},
      {"listed", {"--list", off_grid}, 0, ""},
      {"refused", {off_grid, off_grid}, 1, ""},
      {"usage", {"--deep", "--list", off_grid}, 2, ""},
      {"batch, intact", {"--batch", dir.File("intact")}, 0, "velmora-export: 1 of 1 mailbox exported\n"},
      {"batch, mixed", {"--batch", dir.File("intact"), dir.File("damaged")}, cli::kExitLeftOut, left_out_total},
      {"batch, mixed, --deep",
       {"--batch", "--deep", dir.File("intact"), dir.File("damaged")},
       0,
       "velmora-export: 2 of 2 mailboxes exported\n"},
      {"batch, mixed, one failing",
       {"--batch", dir.File("intact"), dir.File("damaged"), dir.File("none.mbx")},
       1,
       "velmora-export: 2 of 3 mailboxes exported, 1 failed, 1 message found off the 512-byte grid left out "
       "(--deep exports it)\n"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const testing::Outcome run = testing::RunCli(row.args);
    EXPECT_EQ(run.status, row.status) << run.err;
    if (!row.last_line.empty()) {
      ASSERT_GE(run.err.size(), row.last_line.size());
      EXPECT_EQ(run.err.substr(run.err.size() - row.last_line.size()), row.last_line) << run.err;
    }
  }
}

// An eml folder is exported into again only when it holds this mailbox's
// own earlier export; one that holds anything else is refused with its
// reason, the file that is not the export's named, and left as it is.
TEST(ExitStatus, AnEmlFolderHoldingOtherFilesIsRefusedWithItsReason) {
  testing::TempDir dir;
  const std::string box = dir.File("box.mbx");
  testing::WriteFile(box, kIntact);
  const std::string own = dir.File("own");
  ASSERT_EQ(testing::RunCli({"--format", "eml", box, own}).status, 0);
  const testing::Outcome again = testing::RunCli({"--format", "eml", box, own});
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_NE(again.err.find("1 message, 1 of them there already from an earlier export (not written again), "),
            std::string::npos)
      << again.err;

  const std::string other = dir.File("other");
  std::filesystem::create_directory(std::filesystem::u8path(other));
  testing::WriteFile(other + "/notes.txt", "mine");
  const testing::Outcome refused = testing::RunCli({"--format", "eml", box, other});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err, "velmora-export: " + dir.File("other/notes.txt") +
                             ": no earlier export of this mailbox wrote this file: the eml folder was left "
                             "as it is (choose an empty folder)\n");
  EXPECT_EQ(testing::FolderNames(other), std::vector<std::string>{"notes.txt"});
}

TEST(ExitStatus, ABatchNamesNoOptionItRefuses) {
  testing::TempDir dir;
  // Data outside every message: a single export says --salvage writes it,
  // a batch (which takes no --salvage) does not.
  const std::string box = dir.File("box.mbx");
  testing::WriteFile(box, Block("Date: 1\r\n\r\nfirst\r\n.\r\n") + Block(std::string(400, 'z') + "\r\n"));
  EXPECT_NE(testing::RunCli({box, dir.File("one.txt")}).err.find("(--salvage FILE writes them)"), std::string::npos);
  const testing::Outcome batch = testing::RunCli({"--batch", box});
  EXPECT_EQ(batch.status, 0) << batch.err;
  EXPECT_NE(batch.err.find("outside every message holds data"), std::string::npos) << batch.err;
  EXPECT_EQ(batch.err.find("--salvage"), std::string::npos) << batch.err;
}

}  // namespace
}  // namespace velmora
