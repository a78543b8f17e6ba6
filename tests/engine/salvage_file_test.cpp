// The salvage file is opened last, once the output has been checked, made
// and locked: a run refused for its output leaves an existing salvage file
// as it was, and a salvage file inside the output's folder is refused
// before any message is written.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

#include "temp_dir.h"
#include "velmora/core/failure_text.h"
#include "velmora/export.h"
#include "velmora/platform/file_system.h"

namespace velmora {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::Utf8Path;
using testing::WriteFile;

constexpr const char kMailbox[] = "Date: 1\r\n\r\none\r\n.\r\n";
constexpr const char kKept[] = "an earlier salvage file\n";

TEST(SalvageFile, ARefusedRunLeavesItAsItWas) {
  platform::FileSystem& files = platform::SystemFileSystem();
  const struct {
    const char* name;
    Format format;
    const char* output;
    std::function<void(const std::string& out, std::unique_ptr<platform::File>* held)> prepare;
    ExportError kind;
  } rows[] = {
      {"an output another export writes", Format::kClassic, "out.txt",
       [&files](const std::string& out, std::unique_ptr<platform::File>* held) {
         ASSERT_TRUE(files.Open(out, platform::OpenMode::kWriteCreate, held).ok());
         ASSERT_TRUE((*held)->LockForWriting().ok());
       },
       ExportError::kOutputInUse},
      {"a Maildir whose cur is a file", Format::kMaildir, "md",
       [](const std::string& out, std::unique_ptr<platform::File>*) {
         std::filesystem::create_directory(Utf8Path(out));
         WriteFile(out + "/cur", "not a folder");
       },
       ExportError::kOutputOpen},
      {"an output that is the mailbox", Format::kClassic, "box.mbx",
       [](const std::string&, std::unique_ptr<platform::File>*) {}, ExportError::kOutputIsMailbox},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    TempDir dir;
    const std::string box = dir.File("box.mbx");
    WriteFile(box, kMailbox);
    const std::string salvage = dir.File("salvage.bin");
    WriteFile(salvage, kKept);
    const std::string out = dir.File(row.output);
    std::unique_ptr<platform::File> held;
    row.prepare(out, &held);
    ExportOptions options;
    options.format = row.format;
    options.salvage_path = salvage;
    const ExportResult result = Export(box.c_str(), out.c_str(), options);
    EXPECT_EQ(result.kind, row.kind) << FailureLine(result);
    EXPECT_EQ(ReadFile(salvage), kKept);
    EXPECT_EQ(ReadFile(box), kMailbox);
  }
}

TEST(SalvageFile, InsideAnOutputFolderItIsRefusedBeforeAnyMessageIsWritten) {
  const struct {
    const char* name;
    Format format;
    const char* salvage;  // below the output folder "out"
    const char* made;     // a folder made beforehand, or ""
  } rows[] = {
      {"eml, a message's own name", Format::kEml, "00002.eml", ""},
      {"eml, another name", Format::kEml, "rest.bin", ""},
      {"maildir cur", Format::kMaildir, "cur/rest.bin", "cur"},
      {"maildir tmp", Format::kMaildir, "tmp/rest.bin", "tmp"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    TempDir dir;
    const std::string box = dir.File("box.mbx");
    WriteFile(box, std::string(kMailbox) + std::string(512 - sizeof kMailbox + 1, '\0') + kMailbox);
    const std::string out = dir.File("out");
    std::filesystem::create_directories(Utf8Path(out) / row.made);
    const std::string salvage = out + "/" + row.salvage;
    ExportOptions options;
    options.format = row.format;
    options.salvage_path = salvage;
    const ExportResult result = Export(box.c_str(), out.c_str(), options);
    EXPECT_EQ(result.kind, ExportError::kSalvageInOutput) << FailureLine(result);
    EXPECT_EQ(result.failed_path, salvage);
    EXPECT_EQ(result.stats.messages, 0u);
    EXPECT_FALSE(std::filesystem::exists(Utf8Path(out) / "00001.eml"));
    EXPECT_FALSE(std::filesystem::exists(Utf8Path(salvage)));
    if (row.format == Format::kMaildir) {
      EXPECT_TRUE(std::filesystem::is_empty(Utf8Path(out) / "cur"));
    }
  }
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

// A mailbox with nothing outside its messages leaves no salvage file made
// for it; one that stood there before (it may be a device) stays.
TEST(SalvageFile, NothingToSalvageLeavesNoFileMadeForIt) {
  TempDir dir;
  const std::string box = dir.File("box.mbx");
  WriteFile(box, kMailbox);
  ExportOptions options;
  options.salvage_path = dir.File("rest");
  ExportResult result = Export(box.c_str(), dir.File("out.txt").c_str(), options);
  ASSERT_TRUE(result.ok()) << FailureLine(result);
  EXPECT_EQ(result.stats.bytes_salvaged, 0u);
  EXPECT_FALSE(std::filesystem::exists(Utf8Path(options.salvage_path)));
  WriteFile(options.salvage_path, kKept);
  result = Export(box.c_str(), dir.File("out.txt").c_str(), options);
  ASSERT_TRUE(result.ok()) << FailureLine(result);
  EXPECT_TRUE(std::filesystem::exists(Utf8Path(options.salvage_path)));
  // With data outside the messages, the file is written.
  WriteFile(box, std::string(kMailbox) + std::string(491, '\0') + "no message start\r\nrest\r\n");
  result = Export(box.c_str(), dir.File("out.txt").c_str(), options);
  ASSERT_TRUE(result.ok()) << FailureLine(result);
  EXPECT_GT(result.stats.bytes_salvaged, 0u);
  EXPECT_NE(ReadFile(options.salvage_path).find("rest"), std::string::npos);
}

}  // namespace
}  // namespace velmora
