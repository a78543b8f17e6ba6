// The Maildir output: delivery through tmp/ into cur/, names that never
// collide and sort in mailbox order, times, and failures that leave
// nothing in tmp/.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string_view>
#include <vector>

#include "blocks.h"
#include "faulty_file_system.h"
#include "lf_text.h"
#include "maildir_delivery.h"
#include "memory_stream.h"
#include "scanner.h"
#include "temp_dir.h"
#include "velmora/core/failure_text.h"
#include "velmora/export.h"
#include "velmora/platform/error.h"
#include "velmora/platform/paths.h"

namespace velmora {
namespace {

using testing::Block;
using testing::FolderNames;
using testing::ReadFile;
using testing::TempDir;
using testing::Utf8Path;
using testing::Utf8String;
using testing::WriteFile;

// What ends a delivered, unread message's name, and the system's code for a
// file where a folder should be: a Windows file name cannot hold ":".
#ifdef _WIN32
constexpr char kUnread[] = "!2,";
constexpr platform::Error::Code kNotAFolder = 267;  // ERROR_DIRECTORY
#else
constexpr char kUnread[] = ":2,";
constexpr platform::Error::Code kNotAFolder = ENOTDIR;
#endif

const std::string kFirst = "Date: Tue, 5 Mar 2024 09:15:00 +0900\r\nSubject: one\r\n\r\n..dot\r\nFrom here\r\n";
const std::string kSecond = "Received: from a; Wed, 6 Mar 2024 00:00:00 +0000\r\n\r\nlone\rCR\r\n";
const std::string kThird = "Return-Path: <c@example.org>\r\n\r\nno date, no end";
const std::string kMailbox = Block(kFirst + ".\r\n") + Block(kSecond + ".\r\n") + kThird;
const std::vector<std::string> kTexts = {
    "Date: Tue, 5 Mar 2024 09:15:00 +0900\nSubject: one\n\n.dot\nFrom here\n",
    "Received: from a; Wed, 6 Mar 2024 00:00:00 +0000\n\nlone\rCR\n",
    "Return-Path: <c@example.org>\n\nno date, no end",
};

std::int64_t ModificationTime(const std::string& path) {
  const auto time = std::chrono::file_clock::to_sys(std::filesystem::last_write_time(Utf8Path(path)));
  return std::chrono::duration_cast<std::chrono::seconds>(time.time_since_epoch()).count();
}

// The start of a path below `folder`, in the system's spelling: "md/tmp/".
std::string Below(const std::string& folder, const std::string& name) {
  return platform::JoinPath(platform::JoinPath(folder, name), "");
}

class Maildir : public ::testing::Test {
 protected:
  void SetUp() override { WriteFile(src_, kMailbox); }

  // Exports the mailbox into dst, through `files` when given.
  ExportResult Run(const std::string& dst, platform::FileSystem* files = nullptr) {
    ExportOptions options;
    options.format = Format::kMaildir;
    options.file_system = files;
    return Export(src_.c_str(), dst.c_str(), options);
  }

  TempDir dir_;
  const std::string src_ = dir_.File("box.mbx");
  const std::string maildir_ = dir_.File("mail/box");
};

// Exported again, with or without --deep, after a reader moved a message
// to new/ and gave another flags: each message is there once.
TEST_F(Maildir, AnExportAgainDeliversOnlyWhatIsNotThereYet) {
  // The third message also behind its filler, off the grid (--deep adds it).
  const std::string off_grid = "Date: Thu, 7 Mar 2024 00:00:00 +0000\r\n\r\noff the grid\r\n.\r\n";
  WriteFile(src_, Block(kFirst + ".\r\n") + Block(kSecond + ".\r\n" + off_grid) + kThird);
  ASSERT_TRUE(Run(maildir_).ok());
  std::vector<std::string> names = FolderNames(maildir_ + "/cur");
  ASSERT_EQ(names.size(), 3u);
  std::filesystem::rename(Utf8Path(maildir_ + "/cur/" + names[0]),
                          Utf8Path(maildir_ + "/new/" + names[0].substr(0, names[0].size() - 3)));
  std::filesystem::rename(Utf8Path(maildir_ + "/cur/" + names[1]), Utf8Path(maildir_ + "/cur/" + names[1] + "RS"));
  const auto bytes_held = [this] {
    std::uint64_t bytes = 0;
    for (const char* sub : {"/cur/", "/new/"}) {
      for (const std::string& name : FolderNames(maildir_ + sub)) bytes += ReadFile(maildir_ + sub + name).size();
    }
    return bytes;
  };
  const std::uint64_t held = bytes_held();
  ExportResult again = Run(maildir_);
  ASSERT_TRUE(again.ok()) << FailureLine(again);
  EXPECT_EQ(again.stats.already_there, 3u);
  EXPECT_EQ(again.stats.bytes_written, 0u) << "a message there already is no byte written to the output";
  ExportOptions deep;
  deep.format = Format::kMaildir;
  deep.deep = true;
  again = Export(src_.c_str(), maildir_.c_str(), deep);
  ASSERT_TRUE(again.ok()) << FailureLine(again);
  EXPECT_EQ(again.stats.messages, 4u);
  EXPECT_EQ(again.stats.already_there, 3u);
  EXPECT_EQ(again.stats.bytes_written, bytes_held() - held);
  EXPECT_EQ(FolderNames(maildir_ + "/new").size() + FolderNames(maildir_ + "/cur").size(), 4u);
  EXPECT_TRUE(FolderNames(maildir_ + "/tmp").empty());
  // Another mailbox with other messages at the same offsets is delivered.
  WriteFile(src_, Block("Date: 1\r\n\r\nother\r\n.\r\n"));
  again = Run(maildir_);
  EXPECT_EQ(again.stats.already_there, 0u);
  EXPECT_EQ(FolderNames(maildir_ + "/cur").size(), 4u);
}

TEST_F(Maildir, DeliversEachMessageIntoCurAsUnreadWithLfAndItsDate) {
  const ExportResult result = Run(maildir_);
  ASSERT_TRUE(result.ok()) << FailureLine(result);
  EXPECT_EQ(FolderNames(maildir_), (std::vector<std::string>{"cur", "new", "tmp"}));
  EXPECT_TRUE(FolderNames(maildir_ + "/tmp").empty());
  EXPECT_TRUE(FolderNames(maildir_ + "/new").empty());
  const std::vector<std::string> names = FolderNames(maildir_ + "/cur");
  ASSERT_EQ(names.size(), 3u);
  std::uint64_t bytes = 0;
  for (std::size_t i = 0; i < names.size(); ++i) {
    SCOPED_TRACE(names[i]);
    // Sorted by name is mailbox order; unread is "2," with no flags.
    EXPECT_EQ(ReadFile(maildir_ + "/cur/" + names[i]), kTexts[i]);
    EXPECT_EQ(names[i].substr(names[i].size() - 3), kUnread);
    // The number, then the identity: the offset in hex and a digest.
    EXPECT_NE(names[i].find("Q00000" + std::to_string(i + 1) + "V" +
                            (i == 0   ? "0H"
                             : i == 1 ? "200H"
                                      : "400H")),
              std::string::npos);
    bytes += kTexts[i].size();
  }
  EXPECT_EQ(ModificationTime(maildir_ + "/cur/" + names[0]), 1709597700);  // Date
  EXPECT_EQ(ModificationTime(maildir_ + "/cur/" + names[1]), 1709683200);  // Received
  EXPECT_EQ(result.stats.messages, 3u);
  EXPECT_EQ(result.stats.bytes_written, bytes);
  EXPECT_EQ(ReadFile(src_), kMailbox);
}

// Each name's identity is the digest of its own message's first stored
// bytes (at most 4096, up to its end line), however many messages start
// in one read of the mailbox, across the end of one, and for a message
// larger than one and the last, cut short by the mailbox's end.
TEST_F(Maildir, EachIdentityIsTheDigestOfTheMessagesOwnFirstBytes) {
  std::string mailbox;
  std::vector<std::uint64_t> offsets;
  const auto add = [&](std::size_t body, char fill) {
    offsets.push_back(mailbox.size());
    mailbox += Block("Date: " + std::to_string(offsets.size()) + "\r\n\r\n" + std::string(body, fill) + "\r\n.\r\n");
  };
  for (int i = 0; i < 150; ++i) add(static_cast<std::size_t>(i % 7) * 300, static_cast<char>('a' + i % 26));
  add(70 * 1024, 'L');
  for (int i = 0; i < 40; ++i) add(static_cast<std::size_t>(i) * 250, static_cast<char>('A' + i % 26));
  offsets.push_back(mailbox.size());
  mailbox += "Date: last\r\n\r\nno end line";
  WriteFile(src_, mailbox);
  const ExportResult result = Run(maildir_);
  ASSERT_TRUE(result.ok()) << FailureLine(result);
  const std::vector<std::string> names = FolderNames(maildir_ + "/cur");
  ASSERT_EQ(names.size(), offsets.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    std::string_view first = std::string_view(mailbox).substr(offsets[i], 4096);
    if (const std::size_t end_line = first.find("\n.\r\n"); end_line != std::string_view::npos) {
      first = first.substr(0, end_line + 1);
    }
    std::uint64_t digest = 0xcbf29ce484222325;
    for (const char c : first) digest = (digest ^ static_cast<unsigned char>(c)) * 0x100000001b3;
    char expected[48];
    std::snprintf(expected, sizeof expected, "V%llxH%016llx", static_cast<unsigned long long>(offsets[i]),
                  static_cast<unsigned long long>(digest));
    EXPECT_EQ(MaildirDelivery::IdentityIn(names[i]), expected) << names[i];
  }
}

TEST_F(Maildir, ASecondRunAddsNewNamesAndReplacesNothing) {
  ASSERT_TRUE(Run(maildir_).ok());
  const std::vector<std::string> first = FolderNames(maildir_ + "/cur");
  const std::string mine = maildir_ + "/cur/mine" + kUnread + "S";
  WriteFile(mine, "kept");
  WriteFile(maildir_ + "/new/waiting", "kept too");
  // Another mailbox's messages, at the same offsets.
  WriteFile(src_, Block("Date: 1\r\n\r\na\r\n.\r\n") + Block("Date: 2\r\n\r\nb\r\n.\r\n") +
                      Block("Date: 3\r\n\r\nc\r\n.\r\n"));
  ASSERT_TRUE(Run(maildir_).ok());
  const std::vector<std::string> both = FolderNames(maildir_ + "/cur");
  ASSERT_EQ(both.size(), 7u);
  for (const std::string& name : first) {
    EXPECT_TRUE(std::binary_search(both.begin(), both.end(), name)) << name;
  }
  for (std::size_t i = 0; i < first.size(); ++i) EXPECT_EQ(ReadFile(maildir_ + "/cur/" + first[i]), kTexts[i]);
  EXPECT_EQ(ReadFile(mine), "kept");
  EXPECT_EQ(ReadFile(maildir_ + "/new/waiting"), "kept too");
  EXPECT_TRUE(FolderNames(maildir_ + "/tmp").empty());
}

TEST_F(Maildir, RefusesAFileAsTheMaildirAndSparesTheMailbox) {
  WriteFile(dir_.File("file"), "x");
  const std::string not_a_folder = ": " + platform::ErrorText(kNotAFolder);
  EXPECT_EQ(FailureLine(Run(dir_.File("file"))), dir_.File("file") + not_a_folder);
  EXPECT_EQ(FailureLine(Run(src_)), src_ + not_a_folder);
  EXPECT_EQ(ReadFile(src_), kMailbox);
}

// Two writers with one frozen clock, one process number and one host would
// make the same names: the second finds them taken and moves to a later
// time, replacing nothing.
TEST(MaildirNames, ATakenNameIsNeverReplaced) {
  TempDir dir;
  const std::string folder = dir.File("md");
  for (const char* below : {"", "/cur", "/new", "/tmp"}) std::filesystem::create_directory(Utf8Path(folder + below));
  const platform::WallTime frozen{1700000000, 999999};
  Protection protection;
  for (const std::string& text : {std::string("Date: 1\r\nfirst\r\n"), std::string("Date: 1\r\nsecond\r\n")}) {
    const std::string mailbox = text + ".\r\n";
    testing::MemorySource source(mailbox);
    MaildirDelivery maildir(platform::SystemFileSystem(), folder, protection,
                            {[frozen] { return frozen; }, 42, "host/with:odd"}, 100);
    MessageFileWriter writer(maildir);
    LfText lf(writer);
    ASSERT_EQ(ScanMailbox(source, lf, InnerStarts::kSkipLineStarts).kind, ScanOutcome::Kind::kComplete);
  }
  const std::vector<std::string> names = FolderNames(folder + "/cur");
#ifdef _WIN32
  // Neither ":" (a stream of the file) nor "\\" (a folder) in a Windows name.
  const std::string host = "host%2Fwith%3Aodd";
#else
  const std::string host = "host\\057with\\072odd";
#endif
  EXPECT_EQ(names, (std::vector<std::string>{"1700000000.M999999P42Q000001." + host + kUnread,
                                             "1700000001.M000000P42Q000001." + host + kUnread}));
  EXPECT_EQ(ReadFile(folder + "/cur/" + names[0]), "Date: 1\nfirst\n");
  EXPECT_EQ(ReadFile(folder + "/cur/" + names[1]), "Date: 1\nsecond\n");
  EXPECT_TRUE(FolderNames(folder + "/tmp").empty());
}

// The names follow what the system's file names can hold: the Maildir
// habit where ":" and "\\" can stand in a name, no ":" and no "\\" where
// they cannot (as on Windows).
TEST(MaildirNames, SpeltForWhatAFileNameCanHold) {
  const MaildirDelivery::NameRule posix = [](char c) { return c != '/' && c != '\0'; };
  const MaildirDelivery::NameRule windows = [](char c) {
    return static_cast<unsigned char>(c) >= 0x20 && std::string_view("<>:\"/\\|?*").find(c) == std::string_view::npos;
  };
  const struct {
    MaildirDelivery::NameRule rule;
    std::string host;
    std::string part;
    std::string info;
  } rows[] = {
      {posix, "vm", "vm", ":2,"},
      {posix, "a/b:c\\d!e%f", "a\\057b\\072c\\d!e%f", ":2,"},
      {posix, "", "localhost", ":2,"},
      {posix,
       "a\nb\x1b"
       "c\x7f"
       "d\te",
       "a\\012b\\033c\\177d\\011e", ":2,"},
      {windows, "vm", "vm", "!2,"},
      {windows, "a/b:c\\d!e%f", "a%2Fb%3Ac%5Cd%21e%25f", "!2,"},
      {windows, "<\x01>|?*\"", "%3C%01%3E%7C%3F%2A%22", "!2,"},
      {windows,
       "a\x7f"
       "b",
       "a%7Fb", "!2,"},
      {windows, "表-pc.example", "表-pc.example", "!2,"},
      {windows, "", "localhost", "!2,"},
      {platform::FileNameCanHold, "vm", "vm", kUnread},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.host);
    EXPECT_EQ(MaildirDelivery::HostPart(row.host, row.rule), row.part);
    EXPECT_EQ(MaildirDelivery::UnreadInfo(row.rule), row.info);
  }
}

TEST_F(Maildir, AFailedWriteKeepsTheMessagesDeliveredAndLeavesNothingInTmp) {
  // Longer than the last bytes a finishing thread may take, so that its
  // writes come before the next message's on one thread whichever thread
  // a destination leaves them to.
  const std::string first = "Date: 1\r\n\r\n" + std::string(8 * 1024, 'y') + "\r\n";
  const std::string longer = "Date: 2\r\n\r\n" + std::string(200 * 1024, 'x') + "\r\n";
  const struct {
    const char* name;
    std::string mailbox;
    std::string first_text;
  } kRows[] = {
      // Each message is written in one piece, the files in order: the
      // second write is the second message's.
      {"at the end of the second message", kMailbox, kTexts[0]},
      // The second message fills the output buffer: its first piece fails.
      {"inside a message longer than the output buffer", Block(first + ".\r\n") + longer + ".\r\n",
       "Date: 1\n\n" + std::string(8 * 1024, 'y') + "\n"},
  };
  for (const auto& row : kRows) {
    SCOPED_TRACE(row.name);
    std::filesystem::remove_all(Utf8Path(maildir_));
    WriteFile(src_, row.mailbox);
    testing::FaultyFileSystem files({testing::FileOperation::kWrite, "", 2});
    const ExportResult result = Run(maildir_, &files);
    EXPECT_EQ(files.struck(), 1);
    EXPECT_EQ(result.kind, ExportError::kOutputWrite);
    EXPECT_EQ(FailureLine(result).rfind(Below(maildir_, "tmp"), 0), 0u) << FailureLine(result);
    EXPECT_NE(FailureLine(result).find(std::string(": ") + testing::FaultyFileSystem::kFaultText), std::string::npos);
    const std::vector<std::string> names = FolderNames(maildir_ + "/cur");
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(ReadFile(maildir_ + "/cur/" + names[0]), row.first_text);
    EXPECT_TRUE(FolderNames(maildir_ + "/tmp").empty());
  }
}

// A folder opened when its first file is made or moved there fails as
// that file would: the failure names the file.
TEST_F(Maildir, AFailedRenameOrFolderLeavesNothingInTmp) {
  const struct {
    const char* name;
    testing::PlantedFault fault;
    ExportError kind;
    const char* below;
  } rows[] = {
      {"rename", {testing::FileOperation::kRename, ""}, ExportError::kOutputWrite, "cur"},
      // The second opening of each: the first is the one that makes it
      // ready before the export.
      {"tmp/ opened",
       {testing::FileOperation::kOpenFolder, platform::JoinPath(maildir_, "tmp"), 2},
       ExportError::kOutputOpen,
       "tmp"},
      {"cur/ opened",
       {testing::FileOperation::kOpenFolder, platform::JoinPath(maildir_, "cur"), 2},
       ExportError::kOutputWrite,
       "cur"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    std::filesystem::remove_all(Utf8Path(maildir_));
    testing::FaultyFileSystem files(row.fault);
    const ExportResult result = Run(maildir_, &files);
    EXPECT_EQ(files.struck(), 1);
    EXPECT_EQ(result.kind, row.kind);
    EXPECT_EQ(FailureLine(result).rfind(Below(maildir_, row.below), 0), 0u) << FailureLine(result);
    EXPECT_NE(FailureLine(result).find(std::string(": ") + testing::FaultyFileSystem::kFaultText), std::string::npos);
    EXPECT_TRUE(FolderNames(maildir_ + "/cur").empty());
    EXPECT_TRUE(FolderNames(maildir_ + "/tmp").empty());
  }
}

TEST(MaildirReads, AMessageCutShortByAFailedReadIsDeliveredAsFarAsItWent) {
  TempDir dir;
  const std::string folder = dir.File("md");
  for (const char* below : {"", "/cur", "/new", "/tmp"}) std::filesystem::create_directory(Utf8Path(folder + below));
  const std::string mailbox = Block("Date: 1\r\n.\r\n") + "Date: 2\r\n" + std::string(5000, 'x') + "\r\n.\r\n";
  testing::MemorySource source(mailbox, 2048);
  Protection protection;
  MaildirDelivery maildir(platform::SystemFileSystem(), folder, protection, {platform::Now, 7, "h"}, 10);
  MessageFileWriter writer(maildir);
  LfText lf(writer);
  const ScanOutcome outcome = ScanMailbox(source, lf, InnerStarts::kSkipLineStarts, 600);
  ASSERT_EQ(outcome.kind, ScanOutcome::Kind::kReadFailed);
  EXPECT_TRUE(outcome.last_cut_short);
  const std::vector<std::string> names = FolderNames(folder + "/cur");
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(ReadFile(folder + "/cur/" + names[0]), "Date: 1\n");
  const std::string cut = ReadFile(folder + "/cur/" + names[1]);
  EXPECT_EQ(cut.substr(0, 9), "Date: 2\nx");
  EXPECT_GT(cut.size(), 1000u);
  EXPECT_TRUE(FolderNames(folder + "/tmp").empty());
}

}  // namespace
}  // namespace velmora
