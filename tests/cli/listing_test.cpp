// `--list`: one line per message, decoded headers, a total, nothing written.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "blocks.h"
#include "cli.h"
#include "temp_dir.h"

namespace velmora {
namespace {

using testing::WriteFile;

using testing::Block;

const std::string kJapanese =
    "Date: Tue, 5 Mar 2024 09:15:00 +0900\r\n"
    "From: =?ISO-2022-JP?B?GyRCOzNFRBsoQg==?= <yamada@example.jp>\r\n"
    "Subject: =?ISO-2022-JP?B?GyRCMnE1RCROO3FOQRsoQg==?=\r\n\r\n"
    "body\r\n";
const std::string kRunOn = "Received: x\r\nSubject: tab\there\x1b[2J\r\n\r\nrun on";

TEST(List, ShowsEachMessageWithDecodedHeadersAndATotal) {
  testing::TempDir dir;
  const std::string box = dir.File("box.mbx");
  const std::string mailbox = Block(kJapanese + ".\r\n") + std::string(512, '~') + kRunOn;
  WriteFile(box, mailbox);
  std::ostringstream out;
  std::ostringstream err;
  const int status = cli::Run({"velmora-export", "--list", box}, out, err);
  EXPECT_EQ(status, 0) << err.str();
  EXPECT_EQ(out.str(),
            "offset\tsize\tend\tdate\tfrom\tsubject\n"
            "0\t" +
                std::to_string(kJapanese.size()) +
                "\tend\tTue, 5 Mar 2024 09:15:00 +0900\t山田 <yamada@example.jp>\t会議の資料\n"
                "1024\t" +
                std::to_string(kRunOn.size()) +
                "\trun-on\t\t\ttab here?[2J\n"
                "2 messages, 1 without an end line, " +
                std::to_string(mailbox.size()) + " bytes scanned\n");
  EXPECT_EQ(err.str(), "");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(List, AnUnreadableMailboxFails) {
  testing::TempDir dir;
  const std::string broken = dir.File("broken.mbx");
  std::filesystem::create_symlink("/proc/self/mem", broken);  // every read fails with EIO
  std::ostringstream out;
  std::ostringstream err;
  EXPECT_EQ(cli::Run({"velmora-export", "--list", broken}, out, err), 1);
  EXPECT_EQ(err.str(), "velmora-export: " + broken + ": Input/output error\n");
  EXPECT_EQ(cli::Run({"velmora-export", "--list", dir.File("none.mbx")}, out, err), 1);
}

}  // namespace
}  // namespace velmora
