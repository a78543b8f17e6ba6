// Every file operation of a whole export made to fail in turn, through a
// file system that fails where the test plants a fault: each failure must
// be reported with its kind, its file and the system's words, and must
// never touch the mailbox.
#include <gtest/gtest.h>

#include <filesystem>

#include "blocks.h"
#include "faulty_file_system.h"
#include "temp_dir.h"
#include "velmora/core/failure_text.h"
#include "velmora/export.h"
#include "velmora/platform/paths.h"

namespace velmora {
namespace {

using testing::Block;
using testing::FaultyFileSystem;
using testing::FileOperation;
using testing::PlantedFault;
using testing::ReadFile;
using testing::TempDir;
using testing::Utf8Path;
using testing::WriteFile;

// Two dated messages (an eml file takes its message's date), and one whose
// body is one run longer than the output buffer (written in bulk).
const std::string kDated = "Date: Tue, 5 Mar 2024 09:15:00 +0900\r\nSubject: one\r\n\r\nbody\r\n.\r\n";
const std::string kMailbox = Block(kDated) + Block(kDated);
const std::string kLong = "Date: Tue, 5 Mar 2024 09:15:00 +0900\r\n\r\n" + std::string(3 << 20, 'x') + "\r\n.\r\n";

struct FaultCase {
  const char* name;
  Format format;
  PlantedFault fault;
  ExportError kind;
  const char* failed_path;  // below the test's folder
};

class Faults : public ::testing::Test {
 protected:
  ExportResult Run(const FaultCase& c, FaultyFileSystem& files) {
    ExportOptions options;
    options.format = c.format;
    options.file_system = &files;
    return Export(src_.c_str(), dir_.File(Output(c.format)).c_str(), options);
  }
  static const char* Output(Format format) {
    return format == Format::kEml || format == Format::kMaildir ? "out" : "out.txt";
  }

  TempDir dir_;
  const std::string src_ = dir_.File("box.mbx");
};

TEST_F(Faults, EachFailingOperationFailsTheExport) {
  const FaultCase cases[] = {
      {"mailbox open", Format::kClassic, {FileOperation::kOpen, "box.mbx"}, ExportError::kMailboxOpen, "box.mbx"},
      {"mailbox identity",
       Format::kClassic,
       {FileOperation::kIdentify, "box.mbx"},
       ExportError::kMailboxOpen,
       "box.mbx"},
      {"mailbox size", Format::kClassic, {FileOperation::kSize, "box.mbx"}, ExportError::kMailboxOpen, "box.mbx"},
      {"mailbox read", Format::kMboxrd, {FileOperation::kRead, "box.mbx"}, ExportError::kMailboxRead, "box.mbx"},
      {"output open", Format::kClassic, {FileOperation::kOpen, "out.txt"}, ExportError::kOutputOpen, "out.txt"},
      {"output identity", Format::kClassic, {FileOperation::kIdentify, "out.txt"}, ExportError::kOutputOpen, "out.txt"},
      {"output truncate", Format::kClassic, {FileOperation::kTruncate, "out.txt"}, ExportError::kOutputOpen, "out.txt"},
      {"classic flush", Format::kClassic, {FileOperation::kWrite, "out.txt"}, ExportError::kOutputWrite, "out.txt"},
      {"mboxrd flush", Format::kMboxrd, {FileOperation::kWrite, "out.txt"}, ExportError::kOutputWrite, "out.txt"},
      {"classic close", Format::kClassic, {FileOperation::kClose, "out.txt"}, ExportError::kOutputClose, "out.txt"},
      {"mboxrd close", Format::kMboxrd, {FileOperation::kClose, "out.txt"}, ExportError::kOutputClose, "out.txt"},
      {"eml folder", Format::kEml, {FileOperation::kMakeFolders, "out"}, ExportError::kOutputOpen, "out"},
      {"eml folder opened",
       Format::kEml,
       {FileOperation::kOpenFolder, "out"},
       ExportError::kOutputOpen,
       "out/00001.eml"},
      {"eml second open", Format::kEml, {FileOperation::kOpen, "00002.eml"}, ExportError::kOutputOpen, "out/00002.eml"},
      {"eml write", Format::kEml, {FileOperation::kWrite, "00001.eml"}, ExportError::kOutputWrite, "out/00001.eml"},
      {"eml time", Format::kEml, {FileOperation::kSetTime, "00002.eml"}, ExportError::kOutputWrite, "out/00002.eml"},
      {"eml close", Format::kEml, {FileOperation::kClose, "00001.eml"}, ExportError::kOutputClose, "out/00001.eml"},
  };
  WriteFile(src_, kMailbox);
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(Utf8Path(dir_.File("out")));  // each row's message files are new
    FaultyFileSystem files(c.fault);
    const ExportResult result = Run(c, files);
    EXPECT_EQ(files.struck(), 1);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.kind, c.kind);
    EXPECT_EQ(FailureLine(result), dir_.File(c.failed_path) + ": " + FaultyFileSystem::kFaultText);
    EXPECT_EQ(result.system_error, FaultyFileSystem::kFaultCode);
    EXPECT_EQ(ReadFile(src_), kMailbox);
    for (const std::string& name : testing::FolderNames(dir_.File("out"))) {
      EXPECT_EQ(name.find(".tmp"), std::string::npos) << name << " was left";
    }
  }
}

// Message files are written behind the scan, which runs ahead: a file that
// fails among many still ends the export at that file, with no file made
// after it and the messages counted up to it.
TEST_F(Faults, AFailingFileAmongManyEndsTheExportThere) {
  constexpr int kMessages = 4000;
  constexpr int kFailAt = 1000;
  std::string mailbox;
  for (int i = 0; i < kMessages; ++i)
    mailbox += Block("Return-Path: <a@example.org>\r\nSubject: " + std::to_string(i) + "\r\n\r\nbody\r\n.\r\n");
  WriteFile(src_, mailbox);
  struct Case {
    Format format;
    PlantedFault fault;
    const char* folder;  // where the delivered files are
  };
  // Files are made on several threads, in no fixed order: the fault is
  // planted at the 1000th file's name, and at the 1000th move into cur/
  // (the moves are made in the order of the messages).
  for (const Case& c : {Case{Format::kEml, {FileOperation::kOpen, "01000.eml"}, "out"},
                        Case{Format::kMaildir, {FileOperation::kRename, "2,", kFailAt}, "out/cur"}}) {
    SCOPED_TRACE(static_cast<int>(c.format));
    std::filesystem::remove_all(Utf8Path(dir_.File("out")));
    FaultyFileSystem files(c.fault);
    const ExportResult result = Run({"", c.format, {}, {}, ""}, files);
    EXPECT_EQ(files.struck(), 1);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.stats.messages, static_cast<std::uint64_t>(kFailAt));
    const std::vector<std::string> delivered = testing::FolderNames(dir_.File(c.folder));
    ASSERT_EQ(delivered.size(), static_cast<std::size_t>(kFailAt - 1));
    if (c.format == Format::kEml) {
      EXPECT_EQ(FailureLine(result), dir_.File("out/01000.eml") + ": " + FaultyFileSystem::kFaultText);
      EXPECT_EQ(delivered.back(), "00999.eml");
    } else {
      EXPECT_TRUE(testing::FolderNames(dir_.File("out/tmp")).empty());
    }
  }
}

// mboxrd is formatted behind the scan, which runs ahead: a write that fails
// ends the export there, with the messages counted up to the one it failed
// in, whether the scan had come to the mailbox's end by then or not.
TEST_F(Faults, AFailingWriteBehindTheScanCountsTheMessagesUpToIt) {
  constexpr std::size_t kFirstWrite = std::size_t{1} << 20;  // the output buffer
  for (const int messages : {1100, 6000}) {
    SCOPED_TRACE(messages);
    std::string mailbox;
    for (int i = 0; i < messages; ++i) {
      mailbox += Block("Date: Tue, 5 Mar 2024 09:15:00 +0900\r\nSubject: " + std::to_string(i) + "\r\n\r\n" +
                       std::string(1000, 'x') + "\r\n.\r\n");
    }
    WriteFile(src_, mailbox);
    // The message whose bytes reach past the first write: the one it fails in.
    FaultyFileSystem sound({FileOperation::kOpen, "nothing"});
    ASSERT_TRUE(Run({"", Format::kMboxrd, {}, {}, ""}, sound).ok());
    const std::string whole = ReadFile(dir_.File("out.txt"));
    ASSERT_GT(whole.size(), kFirstWrite);
    std::uint64_t failing = 0;
    for (std::size_t at = 0; at < kFirstWrite; at = whole.find("\n\nFrom ", at) + 2) ++failing;
    ASSERT_NE(whole.compare(kFirstWrite, 5, "From "), 0);  // not a message's first byte

    FaultyFileSystem files({FileOperation::kWrite, "out.txt", 1});
    const ExportResult result = Run({"", Format::kMboxrd, {}, {}, ""}, files);
    EXPECT_EQ(files.struck(), 1);
    EXPECT_EQ(result.kind, ExportError::kOutputWrite);
    EXPECT_EQ(FailureLine(result), dir_.File("out.txt") + ": " + FaultyFileSystem::kFaultText);
    EXPECT_EQ(result.stats.messages, failing);
  }
}

// A message file whose name is taken (by an earlier export of the mailbox,
// whose messages came out under other numbers) is written under a
// temporary name and renamed over it: a step that fails leaves no
// temporary file, names the message's file and leaves the file at its name
// as it was.
TEST_F(Faults, ReplacingATakenMessageNameFailsCleanly) {
  const FaultCase cases[] = {
      {"open", Format::kEml, {FileOperation::kOpen, "00002.eml.tmp"}, ExportError::kOutputOpen, "out/00002.eml"},
      {"close", Format::kEml, {FileOperation::kClose, "00002.eml.tmp"}, ExportError::kOutputClose, "out/00002.eml"},
      {"rename", Format::kEml, {FileOperation::kRename, "00002.eml"}, ExportError::kOutputOpen, "out/00002.eml"},
  };
  WriteFile(src_, kMailbox + Block("Date: 3\r\nSubject: three\r\n\r\nbody\r\n.\r\n"));
  ExportOptions plain;
  plain.format = Format::kEml;
  ASSERT_TRUE(Export(src_.c_str(), dir_.File("earlier").c_str(), plain).ok());
  const std::string earlier = ReadFile(dir_.File("earlier/00003.eml"));
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(Utf8Path(dir_.File("out")));
    std::filesystem::create_directories(Utf8Path(dir_.File("out")));
    WriteFile(dir_.File("out/00002.eml"), earlier);
    FaultyFileSystem files(c.fault);
    const ExportResult result = Run(c, files);
    EXPECT_EQ(files.struck(), 1);
    EXPECT_EQ(result.kind, c.kind);
    EXPECT_EQ(FailureText(result), FaultyFileSystem::kFaultText);
    EXPECT_EQ(result.failed_path, dir_.File(c.failed_path));
    EXPECT_EQ(testing::FolderNames(dir_.File("out")), (std::vector<std::string>{"00001.eml", "00002.eml"}));
    // The earlier file stays: the message that failed replaced nothing.
    EXPECT_EQ(ReadFile(dir_.File("out/00002.eml")), earlier);
  }
}

// The salvage file fails as any output does, and so does reading a stretch
// again for it; the failure names the file it concerns.
TEST_F(Faults, EachFailingOperationOfTheSalvageFailsTheExport) {
  const std::string lost_start = Block("no start line\r\nSubject: the rest\r\n");
  WriteFile(src_, Block(kDated) + lost_start + Block(kDated));
  const struct {
    const char* name;
    PlantedFault fault;
    ExportError kind;
    const char* failed_path;
  } cases[] = {
      {"salvage open", {FileOperation::kOpen, "box.rest"}, ExportError::kOutputOpen, "box.rest"},
      {"salvage write", {FileOperation::kWrite, "box.rest"}, ExportError::kOutputWrite, "box.rest"},
      {"salvage close", {FileOperation::kClose, "box.rest"}, ExportError::kOutputClose, "box.rest"},
      {"stretch read again", {FileOperation::kRead, "box.mbx", 2}, ExportError::kMailboxRead, "box.mbx"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FaultyFileSystem files(c.fault);
    ExportOptions options;
    options.file_system = &files;
    options.salvage_path = dir_.File("box.rest");
    const ExportResult result = Export(src_.c_str(), dir_.File("out.txt").c_str(), options);
    EXPECT_EQ(files.struck(), 1);
    EXPECT_EQ(result.kind, c.kind);
    EXPECT_EQ(FailureLine(result), dir_.File(c.failed_path) + ": " + FaultyFileSystem::kFaultText);
  }
  // Without a fault the stretch is there, behind its line.
  FaultyFileSystem files({FileOperation::kOpen, "nothing"});
  ExportOptions options;
  options.file_system = &files;
  options.salvage_path = dir_.File("box.rest");
  const ExportResult result = Export(src_.c_str(), dir_.File("out.txt").c_str(), options);
  ASSERT_TRUE(result.ok()) << FailureLine(result);
  EXPECT_EQ(ReadFile(dir_.File("box.rest")), "Salvaged: offset 512, 512 bytes, unclaimed\r\n" + lost_start);
  EXPECT_EQ(result.stats.data_stretches, 1u);

  // No output may be the salvage file, by any name.
  std::filesystem::create_hard_link(Utf8Path(dir_.File("box.rest")), Utf8Path(dir_.File("to_rest.txt")));
  const ExportResult refused = Export(src_.c_str(), dir_.File("to_rest.txt").c_str(), options);
  EXPECT_EQ(refused.kind, ExportError::kOutputIsSalvage);
  EXPECT_EQ(FailureLine(refused), dir_.File("to_rest.txt") + ": the output file is the salvage file");
}

TEST_F(Faults, AFailingBulkWriteFailsTheExport) {
  WriteFile(src_, kLong);
  for (Format format : {Format::kClassic, Format::kMboxrd, Format::kEml}) {
    SCOPED_TRACE(static_cast<int>(format));
    FaultyFileSystem files({FileOperation::kWrite, "", 1});
    const ExportResult result = Run({"bulk", format, {}, {}, ""}, files);
    EXPECT_EQ(files.struck(), 1);
    EXPECT_EQ(result.kind, ExportError::kOutputWrite);
    EXPECT_EQ(result.error, FaultyFileSystem::kFaultText);
  }
}

// The output's name is checked before it is opened and the open file again:
// a name that reached another file when it was checked (here: a check that
// failed) must still never empty the mailbox or a protected one.
TEST_F(Faults, TheOpenOutputIsCheckedAgain) {
  WriteFile(src_, kMailbox);
  const std::string other = dir_.File("other.mbx");
  WriteFile(other, kMailbox);
  // Hard links: another name of the same file on every system.
  std::filesystem::create_hard_link(Utf8Path(src_), Utf8Path(dir_.File("to_box.txt")));
  std::filesystem::create_hard_link(Utf8Path(other), Utf8Path(dir_.File("to_other.txt")));
  std::filesystem::permissions(Utf8Path(src_), std::filesystem::perms(0600));
  const std::filesystem::perms other_permissions = std::filesystem::status(Utf8Path(other)).permissions();
  struct Row {
    const char* output;
    ExportError kind;
  };
  for (const Row& row :
       {Row{"to_box.txt", ExportError::kOutputIsMailbox}, Row{"to_other.txt", ExportError::kOutputIsProtected}}) {
    SCOPED_TRACE(row.output);
    FaultyFileSystem files({FileOperation::kIdentifyPath, row.output});
    ExportOptions options;
    options.file_system = &files;
    options.protected_files.Add(other, &files);
    const ExportResult result = Export(src_.c_str(), dir_.File(row.output).c_str(), options);
    EXPECT_EQ(files.struck(), 1);
    EXPECT_EQ(result.kind, row.kind);
    EXPECT_EQ(result.system_error, 0);
    EXPECT_EQ(ReadFile(src_), kMailbox);
    EXPECT_EQ(ReadFile(other), kMailbox);
    // Nor is a refused output made as private as the mailbox first.
    EXPECT_EQ(std::filesystem::status(Utf8Path(other)).permissions(), other_permissions);
  }
}

// An existing output that cannot be made as private as the mailbox (owned
// by another user, on a file system without permissions) fails before it
// is emptied, and the words say what was being done.
TEST_F(Faults, AnOutputThatCannotBeNarrowedSaysSo) {
  WriteFile(src_, kMailbox);
  const FaultCase cases[] = {
      {"classic", Format::kClassic, {FileOperation::kNarrowPermissions, "out.txt"}, {}, "out.txt"},
  };
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::create_directories(Utf8Path(dir_.File("out")));
    WriteFile(dir_.File(c.failed_path), "kept");
    FaultyFileSystem files(c.fault);
    const ExportResult result = Run(c, files);
    EXPECT_EQ(files.struck(), 1);
    EXPECT_EQ(result.kind, ExportError::kOutputPermissions);
    EXPECT_EQ(FailureLine(result), dir_.File(c.failed_path) + ": cannot make the output as private as the mailbox: " +
                                       FaultyFileSystem::kFaultText);
    EXPECT_EQ(result.system_error, FaultyFileSystem::kFaultCode);
    EXPECT_EQ(ReadFile(dir_.File(c.failed_path)), "kept");
  }
}

TEST_F(Faults, ListingReportsWhatFailed) {
  WriteFile(src_, kMailbox);
  for (FileOperation operation : {FileOperation::kOpen, FileOperation::kRead}) {
    SCOPED_TRACE(testing::OperationName(operation));
    FaultyFileSystem files({operation, "box.mbx"});
    const ExportResult result = ListMailbox(
        src_.c_str(), [](const MessageInfo&) {}, {}, &files);
    EXPECT_EQ(result.kind, operation == FileOperation::kOpen ? ExportError::kMailboxOpen : ExportError::kMailboxRead);
    EXPECT_EQ(FailureLine(result), src_ + ": " + FaultyFileSystem::kFaultText);
  }
}

// A read that fails while a listing reads the first line of a stretch
// outside the messages (after the scan's own read of the whole mailbox)
// fails the listing too; the stretch is listed with what was read.
TEST_F(Faults, ListingFailsWhenTheFirstLineOfAStretchCannotBeRead) {
  WriteFile(src_, Block(kDated) + Block("some data\r\noutside\r\n", '\0') + Block(kDated));
  FaultyFileSystem files({FileOperation::kRead, "box.mbx", 2});
  int stretches = 0;
  const ExportResult result = ListMailbox(
      src_.c_str(), [](const MessageInfo&) {}, [&](const StretchInfo&) { ++stretches; }, {}, &files);
  EXPECT_EQ(files.struck(), 1);
  EXPECT_EQ(stretches, 1);
  EXPECT_EQ(result.kind, ExportError::kMailboxRead);
  EXPECT_EQ(FailureLine(result), src_ + ": " + FaultyFileSystem::kFaultText);
}

// A progress report that asks to stop ends the export there: the result
// says so, and what was written stays, a beginning of the whole export
// (mboxrd's messages formatted behind the scan too).
TEST_F(Faults, AStopFromTheProgressReportKeepsWhatWasWritten) {
  std::string mailbox;
  while (mailbox.size() < (9u << 20)) mailbox += Block(kDated);
  WriteFile(src_, mailbox);
  for (const Format format : {Format::kClassic, Format::kMboxrd}) {
    SCOPED_TRACE(static_cast<int>(format));
    ExportOptions whole;
    whole.format = format;
    ASSERT_TRUE(Export(src_.c_str(), dir_.File("whole.txt").c_str(), whole).ok());
    int reports = 0;
    ExportOptions options;
    options.format = format;
    options.progress = [&](const Progress&) {
      ++reports;
      return ProgressReply::kStop;
    };
    const ExportResult result = Export(src_.c_str(), dir_.File("part.txt").c_str(), options);
    EXPECT_EQ(reports, 1);
    EXPECT_TRUE(result.stopped());
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(FailureLine(result), src_ + ": stopped");
    const std::string part = ReadFile(dir_.File("part.txt"));
    EXPECT_GT(part.size(), 0u);
    EXPECT_LT(part.size(), ReadFile(dir_.File("whole.txt")).size());
    // mboxrd ends the message the stop came in as one cut short: the
    // messages before it are as in the whole export.
    std::size_t kept = part.size();
    if (format == Format::kMboxrd) {
      kept = part.rfind("\n\nFrom ");
      ASSERT_NE(kept, std::string::npos);
      kept += 2;
      std::uint64_t separators = 1;
      for (std::size_t at = part.find("\n\nFrom "); at != std::string::npos; at = part.find("\n\nFrom ", at + 2)) {
        ++separators;
      }
      EXPECT_EQ(result.stats.messages, separators);
    }
    EXPECT_EQ(ReadFile(dir_.File("whole.txt")).compare(0, kept, part, 0, kept), 0);
    EXPECT_EQ(result.stats.bytes_written, part.size());
  }
}

// A rerun into a folder of eml files that a failure, a stop or a mailbox
// cut shorter while it is read ends inside a message: the file of that
// message, written under a temporary name, is removed, and the complete
// file of the earlier run stays at its name, told as kept. Without an
// earlier file the message's file keeps what was written of it.
TEST_F(Faults, AMessageCutShortNeverReplacesAnEarlierFile) {
  // Two messages of 4.5 MiB: the first progress report, after 4 MiB,
  // falls inside the first.
  const std::string big = "Date: Tue, 5 Mar 2024 09:15:00 +0900\r\n\r\n" + std::string(9 << 19, 'x') + "\r\n.\r\n";
  const std::string mailbox = Block(big) + Block(big);
  const std::string out = dir_.File("out");
  const struct {
    const char* name;
    FileOperation fault;  // on the file of the message cut short
    ProgressReply reply;
    bool cut_mailbox;      // at the first report, to 6 MiB: inside the second
    const char* cut_file;  // the file of the message cut short
    bool stopped;
  } cases[] = {
      {"write fails", FileOperation::kWrite, ProgressReply::kGoOn, false, "00001.eml", false},
      {"close fails", FileOperation::kClose, ProgressReply::kGoOn, false, "00002.eml", false},
      {"stopped", FileOperation::kIdentifyPath, ProgressReply::kStop, false, "00001.eml", true},
      {"mailbox cut shorter", FileOperation::kIdentifyPath, ProgressReply::kGoOn, true, "00002.eml", false},
  };
  for (const auto& c : cases) {
    for (const bool earlier_run : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (earlier_run ? ", over an earlier run" : ", into an empty folder"));
      WriteFile(src_, mailbox);
      std::filesystem::remove_all(Utf8Path(out));
      std::filesystem::create_directories(Utf8Path(out));
      std::vector<std::string> earlier;
      if (earlier_run) {
        ExportOptions whole;
        whole.format = Format::kEml;
        ASSERT_TRUE(Export(src_.c_str(), out.c_str(), whole).ok());
        for (const std::string& name : testing::FolderNames(out)) earlier.push_back(ReadFile(out + "/" + name));
      }
      // Where the name is taken, the file is made under a temporary one.
      FaultyFileSystem files({c.fault, std::string(c.cut_file) + (earlier_run ? ".tmp" : "")});
      ExportOptions options;
      options.format = Format::kEml;
      options.file_system = &files;
      bool reported = false;
      options.progress = [&](const Progress& progress) {
        // The check of the earlier run's files reports nothing exported yet;
        // the fault is meant for the export itself.
        if (progress.bytes_scanned == 0) return ProgressReply::kGoOn;
        if (c.cut_mailbox && !reported) std::filesystem::resize_file(Utf8Path(src_), 6 << 20);
        const bool first = !reported;
        reported = true;
        return first ? c.reply : ProgressReply::kGoOn;
      };
      const ExportResult result = Export(src_.c_str(), out.c_str(), options);
      EXPECT_FALSE(result.ok());
      EXPECT_EQ(result.stopped(), c.stopped);
      const std::vector<std::string> names = testing::FolderNames(out);
      for (const std::string& name : names) EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
      const std::string cut = platform::JoinPath(out, c.cut_file);
      if (earlier_run) {
        ASSERT_EQ(names.size(), earlier.size());
        for (std::size_t i = 0; i < names.size(); ++i) {
          EXPECT_EQ(ReadFile(out + "/" + names[i]).size(), earlier[i].size()) << names[i];
        }
        EXPECT_EQ(result.stats.kept_file, cut);
      } else {
        EXPECT_EQ(result.stats.kept_file, "");
        EXPECT_EQ(names.back(), c.cut_file);
        EXPECT_LT(ReadFile(cut).size(), big.size());
      }
    }
  }
}

}  // namespace
}  // namespace velmora
