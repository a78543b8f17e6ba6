// An eml export into a folder that holds files already: this mailbox's own
// earlier export is exported into again (its files that hold what the
// export writes left as they are, and counted), anything else refused
// before a file is written, the salvage file's among them.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "blocks.h"
#include "temp_dir.h"
#include "velmora/core/failure_text.h"
#include "velmora/core/stopped_summary.h"
#include "velmora/export.h"
#include "velmora/platform/file_system.h"

namespace velmora {
namespace {

using testing::Block;
using testing::FolderNames;
using testing::ReadFile;
using testing::TempDir;
using testing::Utf8Path;
using testing::WriteFile;

const std::string kFirst = Block("Date: Tue, 5 Mar 2024 09:15:00 +0900\r\nSubject: one\r\n\r\nfirst\r\n.\r\n");
const std::string kSecond = Block("Date: 2\r\nSubject: two\r\n\r\n..second\r\n.\r\n");
// The third behind the second's end line and filler: off the grid, which
// only --deep exports.
const std::string kWithOffGrid =
    kFirst +
    Block("Date: 2\r\nSubject: two\r\n\r\nsecond\r\n.\r\n" + std::string(7, '\0') + "Date: 3\r\n\r\nshifted\r\n.\r\n") +
    Block("Date: 4\r\n\r\nfourth\r\n.\r\n");
// Its header runs into its text: the export puts the empty line in.
const std::string kNoGap = Block("Date: 5\r\nSubject: five\r\nno empty line\r\n.\r\n");

using Files = std::map<std::string, std::string>;  // name: bytes

Files Look(const std::string& folder) {
  Files files;
  if (!std::filesystem::exists(Utf8Path(folder))) return files;
  for (const std::string& name : FolderNames(folder)) {
    files[name] = std::filesystem::is_regular_file(Utf8Path(folder + "/" + name)) ? ReadFile(folder + "/" + name) : "";
  }
  return files;
}

platform::FileId IdOf(const std::string& path) {
  platform::FileId id;
  EXPECT_TRUE(platform::SystemFileSystem().IdentifyPath(path, &id).ok()) << path;
  return id;
}

class EmlRerun : public ::testing::Test {
 public:
  ExportResult Run(const std::string& mailbox, const std::string& folder, bool deep = false) {
    WriteFile(box_, mailbox);
    ExportOptions options;
    options.format = Format::kEml;
    options.deep = deep;
    options.salvage_path = salvage_;
    return Export(box_.c_str(), folder.c_str(), options);
  }

 protected:
  // The files an export of mailbox into an empty folder writes.
  Files Fresh(const std::string& mailbox, bool deep = false) {
    const std::string folder = dir_.File("fresh");
    std::filesystem::remove_all(Utf8Path(folder));
    const ExportResult result = Run(mailbox, folder, deep);
    EXPECT_TRUE(result.ok()) << FailureLine(result);
    return Look(folder);
  }

  TempDir dir_;
  const std::string box_ = dir_.File("box.mbx");
  const std::string out_ = dir_.File("out");
  const std::string salvage_ = dir_.File("rest.bin");
};

TEST_F(EmlRerun, OnlyThisMailboxsOwnEarlierExportIsExportedInto) {
  const std::string three = kFirst + kSecond + kNoGap;
  const struct Row {
    const char* name;
    std::function<void(EmlRerun& test, const std::string& out)> earlier;  // fills the folder
    std::string mailbox;
    bool deep;
    const char* refused;  // the file named, or nullptr: exported
    std::uint64_t already_there;
  } rows[] = {
      {"an empty folder", [](EmlRerun&, const std::string& out) { std::filesystem::create_directory(Utf8Path(out)); },
       three, false, nullptr, 0},
      {"only a file of the user's",
       [](EmlRerun&, const std::string& out) {
         std::filesystem::create_directory(Utf8Path(out));
         WriteFile(out + "/notes.txt", "mine");
       },
       three, false, "notes.txt", 0},
      {"another mailbox's export, longer",
       [](EmlRerun& test, const std::string& out) {
         std::string other;
         for (int i = 0; i < 10; ++i) other += Block("Date: 1\r\n\r\nother " + std::to_string(i) + "\r\n.\r\n");
         ASSERT_TRUE(test.Run(other, out).ok());
       },
       three, false, "00001.eml", 0},
      {"this mailbox's export beside a file of the user's",
       [](EmlRerun& test, const std::string& out) {
         ASSERT_TRUE(test.Run(kFirst + kSecond + kNoGap, out).ok());
         WriteFile(out + "/notes.txt", "mine");
       },
       three, false, "notes.txt", 0},
      {"the same mailbox again",
       [](EmlRerun& test, const std::string& out) { ASSERT_TRUE(test.Run(kFirst + kSecond + kNoGap, out).ok()); },
       three, false, nullptr, 3},
      {"the same mailbox with new mail",
       [](EmlRerun& test, const std::string& out) { ASSERT_TRUE(test.Run(kFirst + kSecond, out).ok()); }, three, false,
       nullptr, 2},
      {"the earlier export cut short in its last file",
       [](EmlRerun& test, const std::string& out) {
         ASSERT_TRUE(test.Run(kFirst + kSecond + kNoGap, out).ok());
         std::filesystem::resize_file(Utf8Path(out + "/00003.eml"), 10);
       },
       three, false, nullptr, 2},
      {"the earlier export cut short with an empty last file",
       [](EmlRerun& test, const std::string& out) {
         ASSERT_TRUE(test.Run(kFirst + kSecond, out).ok());
         WriteFile(out + "/00003.eml", "");
       },
       three, false, nullptr, 2},
      {"a file cut short that is not the last",
       [](EmlRerun& test, const std::string& out) {
         ASSERT_TRUE(test.Run(kFirst + kSecond + kNoGap, out).ok());
         std::filesystem::resize_file(Utf8Path(out + "/00002.eml"), 10);
       },
       three, false, "00002.eml", 0},
      {"a file of the export changed",
       [](EmlRerun& test, const std::string& out) {
         ASSERT_TRUE(test.Run(kFirst + kSecond + kNoGap, out).ok());
         WriteFile(out + "/00001.eml", ReadFile(out + "/00001.eml") + "a line the user added\r\n");
       },
       three, false, "00001.eml", 0},
      {"a file past the export's last message",
       [](EmlRerun& test, const std::string& out) {
         ASSERT_TRUE(test.Run(kFirst + kSecond + kNoGap, out).ok());
         WriteFile(out + "/00004.eml", ReadFile(out + "/00001.eml"));
       },
       three, false, "00004.eml", 0},
      {"the mailbox lost a message since",
       [](EmlRerun& test, const std::string& out) { ASSERT_TRUE(test.Run(kFirst + kSecond + kNoGap, out).ok()); },
       kFirst + kNoGap, false, "00002.eml", 0},
      {"without --deep before, with it now",
       [](EmlRerun& test, const std::string& out) { ASSERT_TRUE(test.Run(kWithOffGrid, out, false).ok()); },
       kWithOffGrid, true, nullptr, 2},
      {"with --deep before, without it now",
       [](EmlRerun& test, const std::string& out) { ASSERT_TRUE(test.Run(kWithOffGrid, out, true).ok()); },
       kWithOffGrid, false, "00003.eml", 0},
      {"one text three times, again",
       [](EmlRerun& test, const std::string& out) { ASSERT_TRUE(test.Run(kSecond + kSecond + kSecond, out).ok()); },
       kSecond + kSecond + kSecond, false, nullptr, 3},
      {"a temporary file an export left",
       [](EmlRerun& test, const std::string& out) {
         ASSERT_TRUE(test.Run(kFirst + kSecond + kNoGap, out).ok());
         WriteFile(out + "/.00002.eml.tmp", "half");
       },
       three, false, nullptr, 3},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::filesystem::remove_all(Utf8Path(out_));
    row.earlier(*this, out_);
    if (HasFatalFailure()) return;
    WriteFile(salvage_, "an earlier salvage");
    const Files before = Look(out_);
    std::map<std::string, platform::FileId> ids;
    for (const auto& [name, bytes] : before) ids[name] = IdOf(out_ + "/" + name);

    const ExportResult result = Run(row.mailbox, out_, row.deep);
    if (row.refused != nullptr) {
      EXPECT_EQ(result.kind, ExportError::kOutputNotOwn);
      EXPECT_EQ(FailureLine(result), dir_.File(std::string("out/") + row.refused) +
                                         ": no earlier export of this mailbox wrote this file: the eml folder was "
                                         "left as it is (choose an empty folder)");
      EXPECT_EQ(Look(out_), before);
      EXPECT_EQ(ReadFile(salvage_), "an earlier salvage") << "the salvage file was touched";
      continue;
    }
    ASSERT_TRUE(result.ok()) << FailureLine(result);
    EXPECT_EQ(result.stats.already_there, row.already_there);
    const Files now = Look(out_);
    Files expected = Fresh(row.mailbox, row.deep);
    for (const auto& [name, bytes] : before) {
      if (name.front() == '.') expected[name] = bytes;  // another run's temporary file stays
    }
    EXPECT_EQ(now, expected);
    // The files that held their message already are left as they are; the
    // bytes written are those of the others.
    std::uint64_t kept = 0;
    std::uint64_t placed_bytes = 0;
    for (const auto& [name, bytes] : now) {
      if (name.front() == '.') continue;
      const auto earlier = ids.find(name);
      if (earlier != ids.end() && IdOf(out_ + "/" + name) == earlier->second) {
        ++kept;
      } else {
        placed_bytes += bytes.size();
      }
    }
    EXPECT_EQ(kept, row.already_there);
    EXPECT_EQ(result.stats.bytes_written, placed_bytes);
  }
}

// The check reads the mailbox through before the export writes a file: a
// stop asked for meanwhile ends the export there, with the folder as it was.
TEST_F(EmlRerun, AStopDuringTheCheckLeavesTheFolderAsItWas) {
  // Larger than two progress reports' worth, so that the check reports
  // before it reaches the last message.
  std::string mailbox;
  const std::string line(78, 'x');
  for (int i = 0; i < 640; ++i) {
    std::string text = "Date: 1\r\nSubject: " + std::to_string(i) + "\r\n\r\n";
    while (text.size() < 16 * 1024 - 600) text += line + "\r\n";
    mailbox += Block(text + ".\r\n");
  }
  ASSERT_TRUE(Run(mailbox, out_).ok());
  // Only the last file left: the check cannot account for it before the end.
  for (const auto& [name, bytes] : Look(out_)) {
    if (name != "00640.eml") std::filesystem::remove(Utf8Path(out_ + "/" + name));
  }
  const Files before = Look(out_);
  ASSERT_EQ(before.size(), 1u);

  WriteFile(box_, mailbox);
  ExportOptions options;
  options.format = Format::kEml;
  std::vector<Progress> reports;
  options.progress = [&reports](const Progress& progress) {
    reports.push_back(progress);
    return ProgressReply::kStop;
  };
  const ExportResult result = Export(box_.c_str(), out_.c_str(), options);
  EXPECT_EQ(result.kind, ExportError::kStopped);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].mailbox_size, mailbox.size());
  EXPECT_EQ(reports[0].messages, 0u) << "the check's own count was reported";
  EXPECT_EQ(result.stats.messages, 0u);
  EXPECT_EQ(StoppedSummary(result.stats, out_), "stopped: nothing was written to " + out_);
  const Files after = Look(out_);
  EXPECT_EQ(after.size(), 1u);
  EXPECT_TRUE(after == before) << "the folder was written into";
}

}  // namespace
}  // namespace velmora
