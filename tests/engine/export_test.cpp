// The export over real files: results, diagnostics, and the faults a
// rescue must survive without harming the mailbox.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

#include "run_within.h"
#include "temp_dir.h"
#include "velmora/core/failure_text.h"
#include "velmora/export.h"
#include "velmora/platform/error.h"

namespace velmora {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// The system's codes for the failures below; the texts are the system's.
#ifdef _WIN32
constexpr platform::Error::Code kNoSuchFile = 2;    // ERROR_FILE_NOT_FOUND
constexpr platform::Error::Code kNoSuchFolder = 3;  // ERROR_PATH_NOT_FOUND
constexpr platform::Error::Code kIsAFolder = 5;     // ERROR_ACCESS_DENIED
// Where the system would say only "access denied".
const std::string kOutputIsAFolder = "is a folder";
#else
constexpr platform::Error::Code kNoSuchFile = ENOENT;
constexpr platform::Error::Code kNoSuchFolder = ENOENT;
constexpr platform::Error::Code kIsAFolder = EISDIR;
const std::string kOutputIsAFolder = platform::ErrorText(EISDIR);
#endif

const std::string kMailbox =
    std::string("Date: 1\r\n..dot\r\n.\r\n") + std::string(493, '~') + "Received: 2\r\nx\r\n.\r\n";
const std::string kExported = "From export\r\nDate: 1\r\n.dot\r\nFrom export\r\nReceived: 2\r\nx\r\n";

class ExportFiles : public ::testing::Test {
 protected:
  void SetUp() override { WriteFile(src_, kMailbox); }
  TempDir dir_;
  const std::string src_ = dir_.File("box.mbx");
  const std::string dst_ = dir_.File("box.txt");
};

TEST_F(ExportFiles, WritesTheExportAndCounts) {
  const ExportResult result = Export(src_.c_str(), dst_.c_str());
  ASSERT_TRUE(result.ok()) << FailureLine(result);
  EXPECT_EQ(ReadFile(dst_), kExported);
  EXPECT_EQ(result.stats.messages, 2u);
  EXPECT_EQ(result.stats.bytes_read, kMailbox.size());
  EXPECT_EQ(result.stats.bytes_written, kExported.size());
  EXPECT_EQ(ReadFile(src_), kMailbox);
}

// A message whose end line ends exactly at a block boundary: the message
// that starts at that boundary is found at the grid, by every format.
TEST_F(ExportFiles, FindsTheMessageRightAfterAnEndLineAtABoundary) {
  std::string first = "Date: 1\r\n\r\n";
  first += std::string(512 - first.size() - 5, 'x') + "\r\n.\r\n";
  ASSERT_EQ(first.size(), 512u);
  WriteFile(src_, first + "Date: 2\r\n\r\nsecond\r\n.\r\n");
  for (const Format format : {Format::kClassic, Format::kMboxrd, Format::kEml, Format::kMaildir}) {
    SCOPED_TRACE(InfoOf(format).name);
    ExportOptions options;
    options.format = format;
    const std::string out = dir_.File(std::string("out-") + InfoOf(format).name);
    const ExportResult result = Export(src_.c_str(), out.c_str(), options);
    ASSERT_TRUE(result.ok()) << FailureLine(result);
    EXPECT_EQ(result.stats.messages, 2u);
    EXPECT_EQ(result.stats.off_grid, 0u);
  }
}

TEST_F(ExportFiles, ReplacesAnExistingLongerOutput) {
  WriteFile(dst_, std::string(10000, 'z'));
  ASSERT_TRUE(Export(src_.c_str(), dst_.c_str()).ok());
  EXPECT_EQ(ReadFile(dst_), kExported);
}

TEST_F(ExportFiles, ClassicEntryReportsOnStandardError) {
  const std::string missing = dir_.File("missing.mbx");
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(ExportMailbox(missing.c_str(), dst_.c_str()), 1);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), missing + ": " + platform::ErrorText(kNoSuchFile) + "\n");
  EXPECT_FALSE(std::filesystem::exists(dst_));

  ::testing::internal::CaptureStderr();
  EXPECT_EQ(ExportMailbox(src_.c_str(), dst_.c_str()), 0);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

struct Fault {
  const char* name;
  std::string src;  // empty: the fixture's mailbox
  std::string dst;
  bool output_names_failure;    // else the report names the source
  platform::Error::Code error;  // the system's code, whose text the result carries
  std::string words = "";       // what the result says instead, where the system's text would not tell
};

TEST_F(ExportFiles, FaultsFailWithAReportNamingTheFile) {
  std::filesystem::create_directory(dir_.File("folder"));
  std::vector<Fault> faults = {
      {"missing mailbox", dir_.File("nothing.mbx"), dst_, false, kNoSuchFile},
      {"a folder as mailbox", dir_.File("folder"), dst_, false, kIsAFolder},
      {"output in a missing folder", "", dir_.File("no/such/out.txt"), true, kNoSuchFolder},
      {"output is a folder", "", dir_.File("folder"), true, kIsAFolder, kOutputIsAFolder},
      {"empty output path", "", "", true, kNoSuchFolder},
  };
#ifndef _WIN32
  faults.push_back({"output on a full disk", "", "/dev/full", true, ENOSPC});
#endif
  for (const Fault& f : faults) {
    SCOPED_TRACE(f.name);
    const std::string src = f.src.empty() ? src_ : f.src;
    const ExportResult result = Export(src.c_str(), f.dst.c_str());
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.failed_path, f.output_names_failure ? f.dst : src);
    EXPECT_EQ(result.error, f.words.empty() ? platform::ErrorText(f.error) : f.words);
    EXPECT_EQ(result.system_error, f.error);
    EXPECT_EQ(ReadFile(src_), kMailbox);
  }
}

TEST_F(ExportFiles, RefusesTheMailboxUnderAnotherName) {
  std::filesystem::create_hard_link(testing::Utf8Path(src_), testing::Utf8Path(dir_.File("hard.txt")));
  std::filesystem::create_directory(testing::Utf8Path(dir_.File("sub")));
  std::vector<std::string> spellings = {src_, dir_.File("hard.txt"), dir_.File("sub/../box.mbx"),
                                        dir_.File("./box.mbx")};
  // A symbolic link where the system lets the test make one (not under Wine).
  std::error_code no_links;
  std::filesystem::create_symlink(testing::Utf8Path(src_), testing::Utf8Path(dir_.File("link.txt")), no_links);
  if (!no_links) spellings.push_back(dir_.File("link.txt"));
  for (const std::string& dst : spellings) {
    SCOPED_TRACE(dst);
    const ExportResult result = Export(src_.c_str(), dst.c_str());
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.failed_path, dst);
    EXPECT_EQ(FailureText(result), "the output file is the mailbox itself");
    EXPECT_EQ(ReadFile(src_), kMailbox);
  }
}

TEST_F(ExportFiles, FindsMessagesPastTwoAndFourGibibytes) {
  // A sparse file: the holes read as zeros and cost no disk.
  constexpr std::uint64_t kGiB = std::uint64_t{1} << 30;
  const std::uint64_t offsets[] = {0, 2 * kGiB + 512, 4 * kGiB + 1024};
  {
    std::ofstream out(src_, std::ios::binary | std::ios::trunc);
    for (std::uint64_t offset : offsets) {
      out.seekp(static_cast<std::streamoff>(offset));
      out << "Date: at " << offset << "\r\n.\r\n";
    }
  }
  ASSERT_GT(std::filesystem::file_size(src_), 4 * kGiB);
  // Offsets that wrapped at 32 bits would read the start again and again,
  // never reaching the end: the scan has half a minute.
  const std::optional<std::string> told = testing::RunWithin(std::chrono::seconds(30), "the export past 4 GiB", [&] {
    const ExportResult result = Export(src_.c_str(), dst_.c_str());
    return result.ok() ? std::string("exported") : FailureLine(result);
  });
  EXPECT_EQ(told.value_or("hung"), "exported");
  std::string expected;
  for (std::uint64_t offset : offsets) expected += "From export\r\nDate: at " + std::to_string(offset) + "\r\n";
  EXPECT_EQ(ReadFile(dst_), expected);
}

}  // namespace
}  // namespace velmora
