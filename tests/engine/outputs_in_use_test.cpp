// A second export into an output that another is writing is refused
// before it touches anything: the first one's output stays as it is.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "temp_dir.h"
#include "velmora/core/failure_text.h"
#include "velmora/export.h"
#include "velmora/platform/file_system.h"

namespace velmora {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

TEST(OutputsInUse, ASecondExportIntoAnOutputBeingWrittenIsRefused) {
  TempDir dir;
  const std::string box = dir.File("box.mbx");
  WriteFile(box, "Date: 1\r\n\r\nx\r\n.\r\n");
  platform::FileSystem& files = platform::SystemFileSystem();
  const struct {
    const char* name;
    Format format;
    const char* output;
  } rows[] = {
      {"classic", Format::kClassic, "same.txt"},
      {"mboxrd", Format::kMboxrd, "same.mbox"},
      {"eml", Format::kEml, "eml"},
      {"maildir", Format::kMaildir, "maildir"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string out = dir.File(row.output);
    // What the first export holds while it writes.
    std::unique_ptr<platform::File> file;
    std::unique_ptr<platform::FolderLock> folder;
    const bool one_file = row.format == Format::kClassic || row.format == Format::kMboxrd;
    if (one_file) {
      ASSERT_TRUE(files.Open(out, platform::OpenMode::kWriteCreate, &file).ok());
      ASSERT_TRUE(file->WriteAll("the first export's", 18).ok());
      ASSERT_TRUE(file->LockForWriting().ok());
    } else {
      std::filesystem::create_directories(testing::Utf8Path(out));
      ASSERT_TRUE(files.LockFolder(out, &folder).ok());
    }
    ExportOptions options;
    options.format = row.format;
    const ExportResult second = Export(box.c_str(), out.c_str(), options);
    EXPECT_EQ(second.kind, ExportError::kOutputInUse);
    EXPECT_EQ(FailureLine(second), out + ": in use: another export is writing to it");
    if (one_file) {
      ASSERT_TRUE(file->Close().ok());
      EXPECT_EQ(ReadFile(out), "the first export's");
    } else {
      EXPECT_TRUE(std::filesystem::is_empty(testing::Utf8Path(out)));
      folder.reset();
    }
    // Once the first is done, the output is free again.
    const ExportResult later = Export(box.c_str(), out.c_str(), options);
    EXPECT_TRUE(later.ok()) << FailureLine(later);
  }
}

}  // namespace
}  // namespace velmora
