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
  for (const Case& c : {Case{Format::kEml, {FileOperation::kOpen, ".eml", kFailAt}, "out"},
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

// A message file whose name is taken is written under a temporary name and
// renamed over it: a step that fails leaves no temporary file and names
// the message's file.
TEST_F(Faults, ReplacingATakenMessageNameFailsCleanly) {
  const FaultCase cases[] = {
      {"open", Format::kEml, {FileOperation::kOpen, "00002.eml.tmp"}, ExportError::kOutputOpen, "out/00002.eml"},
      {"close", Format::kEml, {FileOperation::kClose, "00002.eml.tmp"}, ExportError::kOutputClose, "out/00002.eml"},
      {"rename", Format::kEml, {FileOperation::kRename, "00002.eml"}, ExportError::kOutputOpen, "out/00002.eml"},
  };
  WriteFile(src_, kMailbox);
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(Utf8Path(dir_.File("out")));
    std::filesystem::create_directories(Utf8Path(dir_.File("out")));
    WriteFile(dir_.File("out/00002.eml"), "old");
    FaultyFileSystem files(c.fault);
    const ExportResult result = Run(c, files);
    EXPECT_EQ(files.struck(), 1);
    EXPECT_EQ(result.kind, c.kind);
    EXPECT_EQ(FailureLine(result), dir_.File(c.failed_path) + ": " + FaultyFileSystem::kFaultText);
    EXPECT_EQ(testing::FolderNames(dir_.File("out")), (std::vector<std::string>{"00001.eml", "00002.eml"}));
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

// A progress report that asks to stop ends the export there: the result
// says so, and what was written stays, a beginning of the whole export.
TEST_F(Faults, AStopFromTheProgressReportKeepsWhatWasWritten) {
  std::string mailbox;
  while (mailbox.size() < (9u << 20)) mailbox += Block(kDated);
  WriteFile(src_, mailbox);
  ASSERT_TRUE(Export(src_.c_str(), dir_.File("whole.txt").c_str()).ok());
  int reports = 0;
  ExportOptions options;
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
  EXPECT_EQ(ReadFile(dir_.File("whole.txt")).compare(0, part.size(), part), 0);
  EXPECT_EQ(result.stats.bytes_written, part.size());
}

}  // namespace
}  // namespace velmora
