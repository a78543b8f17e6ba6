// Message files made on several threads: a failure at one message, while
// the files after it are being made, or a stop, ends the export with
// exactly the files before it (and the one cut short), each whole, told
// truly; a rerun loses none of the earlier files.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>

#include "blocks.h"
#include "eml_folder.h"
#include "faulty_file_system.h"
#include "finish_behind.h"
#include "temp_dir.h"
#include "velmora/export.h"

namespace velmora {
namespace {

using testing::Block;
using testing::FaultyFileSystem;
using testing::FileOperation;
using testing::FolderNames;
using testing::PlantedFault;
using testing::ReadFile;
using testing::TempDir;
using testing::Utf8Path;
using testing::WriteFile;

// Enough messages that the files are made on several threads, well past
// the first 64, and large enough that a Maildir's are too; each dated, so
// that each file is dated too.
constexpr int kMessages = 1000;
constexpr int kFailAt = 700;
constexpr std::size_t kBody = 1100;
static_assert(kFailAt > static_cast<int>(FinishBehind::kSpreadAfter) + 100);
static_assert(kBody > FinishBehind::kMovedFilesWorthSpreading);

std::string Mailbox(int messages, std::size_t body) {
  std::string mailbox;
  for (int i = 1; i <= messages; ++i) {
    mailbox += Block("Date: Tue, 5 Mar 2024 09:15:00 +0900\r\nSubject: " + std::to_string(i) + "\r\n\r\n" +
                     std::string(body, 'b') + "\r\n.\r\n");
  }
  return mailbox;
}

// The message's number in a Maildir name, "Q000700" for 700.
std::string MaildirNumber(int number) {
  const std::string digits = std::to_string(number);
  std::string text = "Q";
  text.append(6 - digits.size(), '0');
  return text + digits;
}

class MessageFileThreads : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteFile(src_, Mailbox(kMessages, kBody));
    ExportOptions options;
    options.format = Format::kEml;
    ASSERT_TRUE(Export(src_.c_str(), whole_.c_str(), options).ok());
  }

  ExportResult Run(Format format, FaultyFileSystem& files, ExportOptions options = {}) {
    options.format = format;
    options.file_system = &files;
    return Export(src_.c_str(), out_.c_str(), options);
  }

  // The eml folder holds the files of messages 1 to last, and nothing
  // else; each as a whole export has it, but for a last one cut short.
  void ExpectEmlFilesUpTo(int last, bool last_cut_short = false) {
    const std::vector<std::string> names = FolderNames(out_);
    ASSERT_EQ(names.size(), static_cast<std::size_t>(last));
    for (int i = 1; i <= last; ++i) {
      const std::string name = EmlFolder::FileName(static_cast<std::uint64_t>(i));
      ASSERT_EQ(names[static_cast<std::size_t>(i - 1)], name);
      if (i == last && last_cut_short) break;
      EXPECT_EQ(ReadFile(out_ + "/" + name), ReadFile(whole_ + "/" + name)) << name;
    }
  }
  // cur/ holds messages 1 to last, in the order of their names, each with
  // its own text; tmp/ nothing.
  void ExpectMaildirUpTo(int last, bool last_cut_short = false) {
    const std::vector<std::string> names = FolderNames(out_ + "/cur");
    ASSERT_EQ(names.size(), static_cast<std::size_t>(last));
    for (int i = 1; i <= last; ++i) {
      const std::string& name = names[static_cast<std::size_t>(i - 1)];
      ASSERT_NE(name.find(MaildirNumber(i)), std::string::npos) << name;
      if (i == last && last_cut_short) break;
      const std::string eml = ReadFile(whole_ + "/" + EmlFolder::FileName(static_cast<std::uint64_t>(i)));
      std::string lf;
      std::remove_copy(eml.begin(), eml.end(), std::back_inserter(lf), '\r');
      EXPECT_EQ(ReadFile(out_ + "/cur/" + name), lf) << name;
    }
    EXPECT_TRUE(FolderNames(out_ + "/tmp").empty());
  }

  TempDir dir_;
  const std::string src_ = dir_.File("box.mbx");
  const std::string whole_ = dir_.File("whole");
  const std::string out_ = dir_.File("out");
};

TEST_F(MessageFileThreads, AFailureWhileLaterFilesAreMadeLeavesExactlyTheFilesBeforeIt) {
  const std::string eml = EmlFolder::FileName(kFailAt);
  const std::string number = MaildirNumber(kFailAt);
  const struct {
    const char* name;
    Format format;
    PlantedFault fault;
    ExportError kind;
    bool keeps_failed = false;  // an eml file made at its own name keeps what was written of it
  } cases[] = {
      {"eml made", Format::kEml, {FileOperation::kOpen, eml}, ExportError::kOutputOpen},
      {"eml written", Format::kEml, {FileOperation::kWrite, eml}, ExportError::kOutputWrite, true},
      {"eml dated", Format::kEml, {FileOperation::kSetTime, eml}, ExportError::kOutputWrite, true},
      {"eml closed", Format::kEml, {FileOperation::kClose, eml}, ExportError::kOutputClose, true},
      {"maildir made", Format::kMaildir, {FileOperation::kOpen, number, 1, true}, ExportError::kOutputOpen},
      {"maildir written", Format::kMaildir, {FileOperation::kWrite, number, 1, true}, ExportError::kOutputWrite},
      {"maildir dated", Format::kMaildir, {FileOperation::kSetTime, number, 1, true}, ExportError::kOutputWrite},
      {"maildir closed", Format::kMaildir, {FileOperation::kClose, number, 1, true}, ExportError::kOutputClose},
      {"maildir moved", Format::kMaildir, {FileOperation::kRename, number, 1, true}, ExportError::kOutputWrite},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(Utf8Path(out_));
    FaultyFileSystem files(c.fault);
    const ExportResult result = Run(c.format, files);
    EXPECT_EQ(files.struck(), 1);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.kind, c.kind);
    // Told as far as it came: up to the message that failed, which it names.
    EXPECT_EQ(result.stats.messages, static_cast<std::uint64_t>(kFailAt));
    EXPECT_NE(result.failed_path.find(c.format == Format::kEml ? eml : number), std::string::npos)
        << result.failed_path;
    if (c.format == Format::kEml) {
      ExpectEmlFilesUpTo(c.keeps_failed ? kFailAt : kFailAt - 1, c.keeps_failed);
    } else {
      ExpectMaildirUpTo(kFailAt - 1);
    }
  }
}

// Over an earlier export, each file is made under a temporary name and
// renamed over the earlier one in order: a failure removes the temporary
// files made after it, and every earlier file after it stays.
TEST_F(MessageFileThreads, AFailureInARerunKeepsEveryEarlierFile) {
  std::filesystem::copy(Utf8Path(whole_), Utf8Path(out_));
  FaultyFileSystem files({FileOperation::kWrite, EmlFolder::FileName(kFailAt) + ".tmp"});
  const ExportResult result = Run(Format::kEml, files);
  EXPECT_EQ(files.struck(), 1);
  EXPECT_EQ(result.kind, ExportError::kOutputWrite);
  EXPECT_EQ(result.stats.messages, static_cast<std::uint64_t>(kFailAt));
  ExpectEmlFilesUpTo(kMessages);
}

// Exported again on several threads, every message is there already:
// nothing is written to the output, and the summary's bytes say so.
TEST_F(MessageFileThreads, ARerunOfAWholeExportWritesNoByte) {
  for (const Format format : {Format::kEml, Format::kMaildir}) {
    SCOPED_TRACE(static_cast<int>(format));
    std::filesystem::remove_all(Utf8Path(out_));
    FaultyFileSystem files;
    const ExportResult first = Run(format, files);
    ASSERT_TRUE(first.ok());
    EXPECT_GT(first.stats.bytes_written, kMessages * kBody);
    const ExportResult again = Run(format, files);
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(again.stats.already_there, static_cast<std::uint64_t>(kMessages));
    EXPECT_EQ(again.stats.bytes_written, 0u);
  }
}

// A stop at the first progress report, while files are made on several
// threads: every message handed over before it is written whole, the one
// cut short as far as it was read, and the count says how many.
TEST_F(MessageFileThreads, AStopLeavesTheFilesUpToTheCountWhole) {
  // 3,000 messages of four blocks: the first report, after 4 MiB, comes
  // some 2,000 messages in.
  WriteFile(src_, Mailbox(3000, 1800));
  std::filesystem::remove_all(Utf8Path(whole_));
  ExportOptions whole;
  whole.format = Format::kEml;
  ASSERT_TRUE(Export(src_.c_str(), whole_.c_str(), whole).ok());
  for (const Format format : {Format::kEml, Format::kMaildir}) {
    SCOPED_TRACE(static_cast<int>(format));
    std::filesystem::remove_all(Utf8Path(out_));
    FaultyFileSystem files;
    ExportOptions options;
    options.progress = [](const Progress&) { return ProgressReply::kStop; };
    const ExportResult result = Run(format, files, options);
    ASSERT_TRUE(result.stopped());
    const int messages = static_cast<int>(result.stats.messages);
    ASSERT_GT(messages, static_cast<int>(FinishBehind::kSpreadAfter) + 100);
    ASSERT_LT(messages, 3000);
    if (format == Format::kEml) {
      ExpectEmlFilesUpTo(messages, result.stats.last_cut_short);
    } else {
      ExpectMaildirUpTo(messages, result.stats.last_cut_short);
    }
  }
}

}  // namespace
}  // namespace velmora
