// The output formats, the listing and the progress reports, over real
// files.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <vector>

#include "blocks.h"
#include "temp_dir.h"
#include "velmora/core/failure_text.h"
#include "velmora/export.h"

namespace velmora {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

using testing::Block;

// Three messages: dated, dated only by Received, undated and run on.
const std::string kFirst = "Date: Tue, 5 Mar 2024 09:15:00 +0900\r\nSubject: one\r\n\r\n..dot\r\n";
const std::string kSecond = "Received: from a; Wed, 6 Mar 2024 00:00:00 +0000\r\nFrom: b@example.org\r\n\r\nFrom b\r\n";
const std::string kThird = "Return-Path: <c@example.org>\r\nSubject: three\r\n\r\nno end";
const std::string kMailbox = Block(kFirst + "..\r\n.\r\n") + Block(kSecond + ".\r\n") + kThird;
const std::string kFirstText = "Date: Tue, 5 Mar 2024 09:15:00 +0900\r\nSubject: one\r\n\r\n.dot\r\n.\r\n";

class Formats : public ::testing::Test {
 protected:
  void SetUp() override { WriteFile(src_, kMailbox); }

  ExportResult Run(Format format, const std::string& dst, ProgressCallback progress = {}) {
    ExportOptions options;
    options.format = format;
    options.progress = std::move(progress);
    return Export(src_.c_str(), dst.c_str(), options);
  }

  TempDir dir_;
  const std::string src_ = dir_.File("box.mbx");
};

TEST_F(Formats, ClassicThroughOptionsIsTheClassicExport) {
  ASSERT_TRUE(Export(src_.c_str(), dir_.File("a.txt").c_str()).ok());
  ASSERT_TRUE(Run(Format::kClassic, dir_.File("b.txt")).ok());
  EXPECT_EQ(ReadFile(dir_.File("b.txt")), ReadFile(dir_.File("a.txt")));
  EXPECT_EQ(ReadFile(dir_.File("a.txt")),
            "From export\r\n" + kFirstText + "From export\r\n" + kSecond + "From export\r\n" + kThird);
}

TEST_F(Formats, MboxrdFileHasDatedSeparatorsAndQuoting) {
  const std::string dst = dir_.File("box.mbox");
  const ExportResult result = Run(Format::kMboxrd, dst);
  ASSERT_TRUE(result.ok()) << FailureLine(result);
  const std::string expected =
      "From MAILER-DAEMON Tue Mar  5 00:15:00 2024\n"
      "Date: Tue, 5 Mar 2024 09:15:00 +0900\nSubject: one\n\n.dot\n.\n\n"
      "From MAILER-DAEMON Wed Mar  6 00:00:00 2024\n"
      "Received: from a; Wed, 6 Mar 2024 00:00:00 +0000\nFrom: b@example.org\n\n>From b\n\n"
      "From c@example.org Thu Jan  1 00:00:00 1970\n"
      "Return-Path: <c@example.org>\nSubject: three\n\nno end\n\n";
  EXPECT_EQ(ReadFile(dst), expected);
  EXPECT_EQ(result.stats.messages, 3u);
  EXPECT_EQ(result.stats.bytes_written, expected.size());
  EXPECT_EQ(ReadFile(src_), kMailbox);
}

std::int64_t ModificationTime(const std::string& path) {
  struct stat st;
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st.st_mtime;
}

TEST_F(Formats, EmlWritesOneDatedFilePerMessage) {
  const std::string folder = dir_.File("out/eml");  // two levels created
  const ExportResult result = Run(Format::kEml, folder);
  ASSERT_TRUE(result.ok()) << FailureLine(result);
  EXPECT_EQ(testing::FolderNames(folder), (std::vector<std::string>{"00001.eml", "00002.eml", "00003.eml"}));
  EXPECT_EQ(ReadFile(folder + "/00001.eml"), kFirstText);
  EXPECT_EQ(ReadFile(folder + "/00002.eml"), kSecond);
  EXPECT_EQ(ReadFile(folder + "/00003.eml"), kThird);
  EXPECT_EQ(ModificationTime(folder + "/00001.eml"), 1709597700);  // Date
  EXPECT_EQ(ModificationTime(folder + "/00002.eml"), 1709683200);  // Received
  EXPECT_GT(ModificationTime(folder + "/00003.eml"), 1709683200);  // no date: left at now
  EXPECT_EQ(result.stats.bytes_written, kFirstText.size() + kSecond.size() + kThird.size());
}

TEST_F(Formats, EmlReplacesItsOwnNamesAndSparesTheMailbox) {
  const std::string folder = dir_.File("eml");
  std::filesystem::create_directory(folder);
  // An earlier export's file, whose message came out under another number.
  WriteFile(folder + "/00001.eml", kSecond);
  ASSERT_TRUE(Run(Format::kEml, folder).ok());
  EXPECT_EQ(ReadFile(folder + "/00001.eml"), kFirstText);
  EXPECT_EQ(ReadFile(folder + "/00002.eml"), kSecond);

  // A mailbox that sits in the folder under a name the export would write.
  const std::string inside = folder + "/00002.eml";
  WriteFile(inside, kMailbox);
  ExportOptions options;
  options.format = Format::kEml;
  const ExportResult result = Export(inside.c_str(), folder.c_str(), options);
  EXPECT_FALSE(result.ok());
  EXPECT_EQ(FailureLine(result), inside + ": the output file is the mailbox itself");
  EXPECT_EQ(ReadFile(inside), kMailbox);
}

TEST_F(Formats, EmlFailures) {
  WriteFile(dir_.File("file"), "x");
  const ExportResult on_file = Run(Format::kEml, dir_.File("file"));
  EXPECT_EQ(FailureLine(on_file), dir_.File("file") + ": Not a directory");
  const ExportResult below_file = Run(Format::kEml, dir_.File("file/eml"));
  EXPECT_EQ(FailureLine(below_file), dir_.File("file/eml") + ": Not a directory");
}

TEST_F(Formats, ProtectedPathsAreNeverOverwritten) {
  const std::string other = dir_.File("other.mbx");
  WriteFile(other, kMailbox);
  ExportOptions options;
  options.protected_files.Add(other);
  const ExportResult result = Export(src_.c_str(), other.c_str(), options);
  EXPECT_EQ(FailureLine(result), other + ": the output file is one of the mailboxes being exported");
  EXPECT_EQ(ReadFile(other), kMailbox);
}

TEST_F(Formats, ProgressRisesToTheWholeMailboxAndChangesNothing) {
  // Big enough for several reports: 12 MiB of blocks, one message in four.
  std::string big;
  for (int i = 0; big.size() < (std::size_t{12} << 20); ++i)
    big += i % 4 == 0 ? Block("Date: 1\r\nx\r\n.\r\n") : std::string(512, '~');
  WriteFile(src_, big);
  std::vector<Progress> reports;
  ASSERT_TRUE(Run(Format::kClassic, dir_.File("with.txt"), [&](const Progress& p) {
                reports.push_back(p);
                return ProgressReply::kGoOn;
              }).ok());
  ASSERT_TRUE(Run(Format::kClassic, dir_.File("without.txt")).ok());
  EXPECT_EQ(ReadFile(dir_.File("with.txt")), ReadFile(dir_.File("without.txt")));
  ASSERT_GE(reports.size(), 3u);
  for (std::size_t i = 1; i < reports.size(); ++i) {
    EXPECT_GE(reports[i].bytes_scanned, reports[i - 1].bytes_scanned);
    EXPECT_GE(reports[i].messages, reports[i - 1].messages);
  }
  EXPECT_LE(reports.size(), big.size() / (std::size_t{4} << 20) + 2);  // every 4 MiB at most, plus the end
  EXPECT_EQ(reports.back().bytes_scanned, big.size());
  EXPECT_EQ(reports.back().mailbox_size, big.size());
  EXPECT_EQ(reports.back().messages, (big.size() / 512 + 3) / 4);
}

// A bounce whose returned Received line starts the second block, then a
// message whose second block starts inside a line with "Date:".
const std::string kBounce = Block(Block("Date: Tue, 5 Mar 2024 09:15:00 +0900\r\n\r\n--- returned ---").substr(0, 510) +
                                  "\r\nReceived: returned\r\n\r\n.\r\n");
const std::string kMidLine =
    Block(Block("Date: Wed, 6 Mar 2024 00:00:00 +0000\r\n\r\nsee the") + "Date: here\r\n.\r\n");

TEST_F(Formats, OnlyTheClassicFormatExportsLineStartsInsideAMessage) {
  WriteFile(src_, kBounce + kMidLine);
  struct Row {
    Format format;
    bool every_start;
    std::uint64_t messages, inner_exports, skipped_starts;
  };
  const Row rows[] = {
      {Format::kClassic, false, 4, 2, 0}, {Format::kClassic, true, 4, 2, 0}, {Format::kMboxrd, false, 3, 1, 1},
      {Format::kMboxrd, true, 4, 2, 0},   {Format::kEml, false, 3, 1, 1},    {Format::kEml, true, 4, 2, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(static_cast<int>(row.format)) + (row.every_start ? " every start" : ""));
    ExportOptions options;
    options.format = row.format;
    options.every_start = row.every_start;
    const ExportResult result = Export(src_.c_str(), dir_.File("out").c_str(), options);
    ASSERT_TRUE(result.ok()) << FailureLine(result);
    EXPECT_EQ(result.stats.messages, row.messages);
    EXPECT_EQ(result.stats.inner_exports, row.inner_exports);
    EXPECT_EQ(result.stats.skipped_starts, row.skipped_starts);
    EXPECT_EQ(result.stats.bytes_read, kBounce.size() + kMidLine.size());
    EXPECT_EQ(result.stats.bytes_reread, 0u);
    std::filesystem::remove_all(dir_.File("out"));
  }
}

TEST_F(Formats, ListMarksTheStartsInsideAMessage) {
  WriteFile(src_, kBounce + kMidLine);
  std::vector<MessageInfo> listed;
  ASSERT_TRUE(ListMailbox(src_.c_str(), [&](const MessageInfo& m) { listed.push_back(m); }).ok());
  ASSERT_EQ(listed.size(), 4u);
  const std::uint64_t offsets[] = {0, 512, 1024, 1536};
  const bool inside[] = {false, true, false, true};
  const bool at_line_start[] = {false, true, false, false};
  for (std::size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(listed[i].offset, offsets[i]);
    EXPECT_EQ(listed[i].inside_previous, inside[i]);
    EXPECT_EQ(listed[i].at_line_start, at_line_start[i]);
  }
}

TEST_F(Formats, ListDescribesEachMessageAndWritesNothing) {
  std::vector<MessageInfo> listed;
  const ExportResult result = ListMailbox(src_.c_str(), [&](const MessageInfo& m) { listed.push_back(m); });
  ASSERT_TRUE(result.ok()) << FailureLine(result);
  ASSERT_EQ(listed.size(), 3u);
  EXPECT_EQ(listed[0].offset, 0u);
  EXPECT_EQ(listed[0].size, kFirstText.size());
  EXPECT_TRUE(listed[0].terminated);
  EXPECT_EQ(listed[0].date, "Tue, 5 Mar 2024 09:15:00 +0900");
  EXPECT_EQ(listed[0].subject, "one");
  EXPECT_EQ(listed[1].offset, 512u);
  EXPECT_EQ(listed[1].from, "b@example.org");
  EXPECT_EQ(listed[1].date, "");
  EXPECT_EQ(listed[2].offset, 1024u);
  EXPECT_FALSE(listed[2].terminated);
  EXPECT_EQ(listed[2].size, kThird.size());
  EXPECT_EQ(result.stats.bytes_written, 0u);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.path()), {}), 1);

  const ExportResult missing = ListMailbox(dir_.File("none.mbx").c_str(), [](const MessageInfo&) {});
  EXPECT_EQ(FailureLine(missing), dir_.File("none.mbx") + ": No such file or directory");
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

// A header section that runs straight into its text, first and last: the
// formats for mail readers get the empty line, the classic one keeps the
// text as stored.
TEST(HeaderIntoText, TheFormatsForMailReadersPutTheEmptyLineIn) {
  testing::TempDir dir;
  const std::string src = dir.File("box.mbx");
  const std::string first = "Date: 1\r\nSubject: a\r\nBody\r\n";
  const std::string second = "Date: 2\r\n\r\nfine\r\n";
  const std::string last = "Date: 3\r\n folded\r\nthe end";
  testing::WriteFile(src, Block(first + ".\r\n") + Block(second + ".\r\n") + last);
  const std::string first_ended = "Date: 1\r\nSubject: a\r\n\r\nBody\r\n";
  const std::string last_ended = "Date: 3\r\n folded\r\n\r\nthe end";
  const struct {
    Format format;
    std::string expected;  // the output file, or the files' texts in order
    std::uint64_t added;
  } kRows[] = {
      {Format::kClassic, "From export\r\n" + first + "From export\r\n" + second + "From export\r\n" + last, 0},
      {Format::kMboxrd,
       "From MAILER-DAEMON Thu Jan  1 00:00:00 1970\nDate: 1\nSubject: a\n\nBody\n\n"
       "From MAILER-DAEMON Thu Jan  1 00:00:00 1970\nDate: 2\n\nfine\n\n"
       "From MAILER-DAEMON Thu Jan  1 00:00:00 1970\nDate: 3\n folded\n\nthe end\n\n",
       2},
      {Format::kEml, first_ended + second + last_ended, 2},
      {Format::kMaildir, "Date: 1\nSubject: a\n\nBody\nDate: 2\n\nfine\nDate: 3\n folded\n\nthe end", 2},
  };
  for (const auto& row : kRows) {
    SCOPED_TRACE(InfoOf(row.format).name);
    const std::string dst = dir.File(std::string("out-") + InfoOf(row.format).name);
    ExportOptions options;
    options.format = row.format;
    const ExportResult result = Export(src.c_str(), dst.c_str(), options);
    ASSERT_TRUE(result.ok()) << FailureLine(result);
    EXPECT_EQ(result.stats.empty_lines_added, row.added);
    std::string written;
    if (InfoOf(row.format).output == OutputKind::kFile) {
      written = testing::ReadFile(dst);
    } else {
      const std::string folder = row.format == Format::kMaildir ? dst + "/cur" : dst;
      for (const std::string& name : testing::FolderNames(folder)) written += testing::ReadFile(folder + "/" + name);
    }
    EXPECT_EQ(written, row.expected);
  }
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

// Three messages, the second of which lost its last bytes with its end
// line: the third now follows its filler, inside it.
struct CutMailbox {
  std::string second_kept = "Date: 2\r\n\r\nBody of mes";
  std::string third = "Date: 3\r\n\r\nthird\r\n";
  std::string bytes = Block("Date: 1\r\n\r\nfirst\r\n.\r\n") + second_kept + std::string(40, '\0') + third + ".\r\n" +
                      std::string(300, '\0');
};

TEST(BehindACut, TheFormatsForMailReadersEndTheCutMessageThere) {
  testing::TempDir dir;
  const std::string src = dir.File("box.mbx");
  const CutMailbox box;
  testing::WriteFile(src, box.bytes);
  const std::string second_stored = box.second_kept + std::string(40, '\0');
  const struct {
    Format format;
    bool deep;
    std::vector<std::string> texts;  // the eml files, or the classic export's messages
    std::uint64_t behind_cuts;
  } kRows[] = {
      // As stored: the second message runs on through the third.
      {Format::kClassic, false, {"Date: 1\r\n\r\nfirst\r\n", second_stored + box.third}, 0},
      // --deep adds the third, from its start.
      {Format::kClassic, true, {"Date: 1\r\n\r\nfirst\r\n", second_stored + box.third, box.third}, 1},
      {Format::kEml, false, {"Date: 1\r\n\r\nfirst\r\n", second_stored, box.third}, 1},
      {Format::kEml, true, {"Date: 1\r\n\r\nfirst\r\n", second_stored, box.third}, 1},
  };
  for (const auto& row : kRows) {
    SCOPED_TRACE(std::string(InfoOf(row.format).name) + (row.deep ? " --deep" : ""));
    const std::string dst = dir.File(std::string("out-") + InfoOf(row.format).name + (row.deep ? "-deep" : ""));
    ExportOptions options;
    options.format = row.format;
    options.deep = row.deep;
    const ExportResult result = Export(src.c_str(), dst.c_str(), options);
    ASSERT_TRUE(result.ok()) << FailureLine(result);
    EXPECT_EQ(result.stats.behind_cuts, row.behind_cuts);
    EXPECT_EQ(result.stats.messages, row.texts.size());
    std::vector<std::string> texts;
    if (row.format == Format::kClassic) {
      const std::string all = testing::ReadFile(dst);
      for (std::size_t at = 0; at < all.size();) {
        const std::size_t next = all.find("From export\r\n", at + 1);
        texts.push_back(all.substr(at + 13, (next == std::string::npos ? all.size() : next) - at - 13));
        at = next == std::string::npos ? all.size() : next;
      }
    } else {
      for (const std::string& name : testing::FolderNames(dst)) texts.push_back(testing::ReadFile(dst + "/" + name));
    }
    EXPECT_EQ(texts, row.texts);
  }
}

TEST(BehindACut, TheListingMarksTheCutMessageAndTheOneBehindIt) {
  testing::TempDir dir;
  const std::string src = dir.File("box.mbx");
  const CutMailbox box;
  testing::WriteFile(src, box.bytes);
  std::vector<MessageInfo> listed;
  ASSERT_TRUE(ListMailbox(src.c_str(), [&](const MessageInfo& m) { listed.push_back(m); }).ok());
  ASSERT_EQ(listed.size(), 3u);
  EXPECT_FALSE(listed[0].cut);
  EXPECT_TRUE(listed[1].cut);
  EXPECT_FALSE(listed[1].off_grid);
  EXPECT_TRUE(listed[2].off_grid);
  EXPECT_EQ(listed[2].offset, 512 + box.second_kept.size() + 40);
  EXPECT_EQ(listed[2].subject, "");
}

}  // namespace
}  // namespace velmora
