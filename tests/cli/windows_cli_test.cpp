// The console edition on Windows, in-process: Japanese names and names the
// ANSI code page cannot hold, outputs that the file system takes for the
// mailbox or for one another although their names differ, a mailbox past
// 4 GiB.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <sstream>

#include "run_cli.h"
#include "run_within.h"
#include "sparse_file_win32.h"
#include "temp_dir.h"
#include "visible_text.h"

namespace velmora {
namespace {

using testing::ReadFile;
using testing::Utf8Path;
using testing::WriteFile;

using testing::Outcome;
using testing::RunCli;
const std::string& kMailbox = testing::kOneMessageMailbox;
const std::string& kExported = testing::kOneMessageExported;

class WindowsCli : public ::testing::Test {
 protected:
  std::string File(const std::string& name) { return dir_.File(name); }
  testing::TempDir dir_;
};

TEST_F(WindowsCli, ExportsUnderJapaneseNamesAndNamesOutsideCodePage932) {
  const char* kNames[] = {"表", "受信箱\\ソ十表", "한국어", "😀"};
  for (const char* name : kNames) {
    SCOPED_TRACE(name);
    std::filesystem::create_directories(Utf8Path(File(name)).parent_path());
    WriteFile(File(std::string(name) + ".mbx"), kMailbox);
    const Outcome run = RunCli({File(std::string(name) + ".mbx")});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadFile(File(std::string(name) + ".txt")), kExported);
    EXPECT_NE(run.err.find(cli::VisibleText(File(std::string(name) + ".txt"))), std::string::npos) << run.err;
  }
}

// Another name of the mailbox as output would empty it: a hard link, a
// spelling in other capitals, the other separator.
TEST_F(WindowsCli, RefusesEveryOtherNameOfTheMailboxAsOutput) {
  const std::string box = File("Box.mbx");
  WriteFile(box, kMailbox);
  std::filesystem::create_hard_link(Utf8Path(box), Utf8Path(File("hard.txt")));
  for (const std::string& output : {File("hard.txt"), File("BOX.MBX"), File("box.mbx")}) {
    SCOPED_TRACE(output);
    const Outcome run = RunCli({box, output});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("velmora-export: "), std::string::npos) << run.err;
    EXPECT_EQ(ReadFile(box), kMailbox);
  }
}

// Two mailboxes dropped on the program: the second is never its output,
// however the system spells its name.
TEST_F(WindowsCli, RefusesAnotherMailboxAsOutput) {
  const std::string box = File("box.mbx");
  const std::string other = File("受信箱.mbx");
  WriteFile(box, kMailbox);
  WriteFile(other, kMailbox);
  for (const std::string& output : {other, File("受信箱.MBX"), File("受信箱.mbx. ")}) {
    SCOPED_TRACE(output);
    const Outcome run = RunCli({box, output});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "velmora-export: .mbxファイルは出力ファイルに指定できません． " + cli::VisibleText(output) +
                           ": an existing mailbox file (its name ends in .mbx) is never written\n");
    EXPECT_EQ(ReadFile(other), kMailbox);
  }
}

// Names that reach no file on a disk: a device under any folder and
// extension, a stream of the mailbox, a folder. Each is refused with what
// it is, and nothing is created.
TEST_F(WindowsCli, RefusesOutputsThatAreNoFileOnADisk) {
  const std::string box = File("box.mbx");
  WriteFile(box, kMailbox);
  std::filesystem::create_directories(Utf8Path(File("folder")));
  const std::string device = ": is a device (";
  const struct {
    std::string output;
    std::string says;
    bool as_folder_too;  // refused as an eml folder as well
  } rows[] = {
      {"nul.txt", device, true},
      {File("nul.txt"), device, true},
      {"NUL ", device, true},
      {"AUX", device, true},
      {"COM1", device, true},
      {"CON", device, true},
      {"con.txt", device, true},
      {"\\\\.\\CON", device, true},
      {"CONIN$", ": is a device", false},  // a device only to CreateFile
      {box + ":stream", ": is an alternate data stream of a file, not a file", true},
      {"\\\\?\\" + box + ":stream", ": is an alternate data stream of a file, not a file", true},
      {"\\\\?\\GLOBALROOT\\Device\\Null", device, true},
      {"\\\\.\\pipe\\velmora-test", device, true},
      {File("folder"), ": is a folder", false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.output);
    for (const char* format : {"classic", "eml"}) {
      SCOPED_TRACE(format);
      if (std::string(format) == "eml" && !row.as_folder_too) continue;
      const Outcome run = RunCli({"--format", format, box, row.output});
      EXPECT_EQ(run.status, 1) << run.err;
      EXPECT_EQ(run.err.rfind("velmora-export: " + cli::VisibleText(row.output) + row.says, 0), 0u) << run.err;
    }
    EXPECT_EQ(ReadFile(box), kMailbox);
  }
  // A device is shown by the name the system gives it, backslashes as they are.
  EXPECT_EQ(RunCli({box, "nul.txt"}).err, "velmora-export: nul.txt: is a device (\\\\.\\nul)\n");
  // The mailbox has no stream of that name: nothing was created in it.
  EXPECT_EQ(::GetFileAttributesW((Utf8Path(box).wstring() + L":stream").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_FALSE(std::filesystem::exists(Utf8Path(File("nul.txt"))));
}

// A device name as the mailbox is said to be a device, in any case and
// with any extension; it is not taken for the same file as its output.
TEST_F(WindowsCli, ADeviceAsTheMailboxIsSaidToBeOne) {
  for (const std::string mailbox : {"aux.mbx", "NUL", "com1.mbx"}) {
    SCOPED_TRACE(mailbox);
    const Outcome run = RunCli({mailbox});
    EXPECT_EQ(run.status, 1);
    std::string device = mailbox.substr(0, mailbox.find('.'));
    EXPECT_EQ(run.err,
              "velmora-export: .mbxファイルがありません． " + mailbox + ": is a device (\\\\.\\" + device + ")\n");
  }
}

// The long-path form of a file on a disk ("\\?\C:\...") is a file like
// any other: its root is more than a drive's two characters.
TEST_F(WindowsCli, WritesAnOutputNamedInTheLongPathForm) {
  const std::string box = File("box.mbx");
  WriteFile(box, kMailbox);
  for (const char* format : {"classic", "eml"}) {
    SCOPED_TRACE(format);
    const std::string output = "\\\\?\\" + File(std::string("long-") + format);
    const Outcome run = RunCli({"-q", "--format", format, box, output});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(std::filesystem::exists(Utf8Path(File(std::string("long-") + format))));
  }
  EXPECT_EQ(ReadFile(File("long-classic")), kExported);
}

TEST_F(WindowsCli, BatchRefusesOutputsThatDifferOnlyInCase) {
  std::filesystem::create_directories(Utf8Path(File("one")));
  std::filesystem::create_directories(Utf8Path(File("two")));
  WriteFile(File("one/Box.mbx"), kMailbox);
  WriteFile(File("two/box.mbx"), "Date: 2\r\n.\r\n");
  const Outcome run = RunCli({"--batch", "-o", File("out"), File("one/Box.mbx"), File("two/box.mbx")});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("is that of another mailbox of this batch"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("1 of 2 mailboxes exported, 1 failed"), std::string::npos) << run.err;
  EXPECT_EQ(ReadFile(File("out/Box.txt")), kExported);  // the first one, not overwritten by the second
}

// A folder walk under Japanese names; the extension in any case, as the
// file system takes it.
TEST_F(WindowsCli, BatchWalksFoldersWithJapaneseNames) {
  std::filesystem::create_directories(Utf8Path(File("受信/下")));
  WriteFile(File("受信/表.mbx"), kMailbox);
  WriteFile(File("受信/下/한국어.MBX"), kMailbox);
  WriteFile(File("受信/下/メモ.txt"), "not a mailbox");
  const Outcome run = RunCli({"--batch", "-q", "-o", File("出力"), File("受信")});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadFile(File("出力/表.txt")), kExported);
  EXPECT_EQ(ReadFile(File("出力/下/한국어.txt")), kExported);
  EXPECT_FALSE(std::filesystem::exists(Utf8Path(File("出力/下/メモ.txt"))));
}

// One file per message, each dated by its Date field through SetFileTime.
TEST_F(WindowsCli, EmlFilesCarryTheMessagesTimes) {
  WriteFile(File("箱.mbx"), "Date: Tue, 05 Mar 2024 00:15:00 +0000\r\n\r\nx\r\n.\r\n");
  const Outcome run = RunCli({"-q", "--format", "eml", File("箱.mbx")});
  EXPECT_EQ(run.status, 0) << run.err;
  WIN32_FILE_ATTRIBUTE_DATA data;
  ASSERT_TRUE(::GetFileAttributesExW(Utf8Path(File("箱/00001.eml")).wstring().c_str(), GetFileExInfoStandard, &data));
  const std::uint64_t ticks =
      (std::uint64_t{data.ftLastWriteTime.dwHighDateTime} << 32) | data.ftLastWriteTime.dwLowDateTime;
  EXPECT_EQ(ticks / 10000000 - 11644473600, 1709597700u);
}

// The whole 4 GiB are scanned (a few seconds): offsets and reads are 64-bit.
// Offsets that wrapped at 32 bits would read the start again and again,
// never reaching the end: the listing has half a minute.
TEST_F(WindowsCli, ListsAMailboxPastFourGiB) {
  const std::string box = File("big.mbx");
  const std::uint64_t offset = (std::uint64_t{1} << 32) + 5 * 512;
  ASSERT_TRUE(testing::MakeSparseFile(box, offset, kMailbox));
  const std::optional<std::string> listed = testing::RunWithin(std::chrono::seconds(30), "the listing past 4 GiB", [&] {
    const Outcome list = RunCli({"--list", box});
    return list.status == 0 ? list.out : list.err;
  });
  const std::string shown = listed.value_or("hung");
  EXPECT_NE(shown.find("\n" + std::to_string(offset) + "\t"), std::string::npos) << shown;
}

}  // namespace
}  // namespace velmora
