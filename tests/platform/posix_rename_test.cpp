// Renaming without replacing where the system cannot refuse to replace:
// the second-link way round, which the file systems of the tests never
// need, tried by itself, by paths and from one open folder to another.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "rename_no_replace.h"
#include "temp_dir.h"
#include "velmora/platform/file_system.h"

namespace velmora::platform {
namespace {

TEST(RenameByLink, MovesToANewNameAndNeverReplacesATakenOne) {
  testing::TempDir dir;
  std::filesystem::create_directory(dir.path() / "a");
  std::filesystem::create_directory(dir.path() / "b");
  const int a = ::open(dir.File("a").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  const int b = ::open(dir.File("b").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(a, 0);
  ASSERT_GE(b, 0);
  const struct {
    const char* how;
    int from_folder;
    std::string from;
    int to_folder;
    std::string taken;
    std::string moved;
  } rows[] = {
      {"by paths", AT_FDCWD, dir.File("a/from"), AT_FDCWD, dir.File("b/taken"), dir.File("b/moved")},
      {"between open folders", a, "from", b, "taken", "moved"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.how);
    testing::WriteFile(dir.File("a/from"), "fresh");
    testing::WriteFile(dir.File("b/taken"), "old");
    std::filesystem::remove(dir.path() / "b" / "moved");

    const Error error = posix::RenameByLink(row.from_folder, row.from.c_str(), row.to_folder, row.taken.c_str());
    EXPECT_TRUE(AlreadyExists(error));
    EXPECT_EQ(error.text(), "File exists");
    EXPECT_EQ(testing::ReadFile(dir.File("b/taken")), "old");
    EXPECT_EQ(testing::ReadFile(dir.File("a/from")), "fresh");

    ASSERT_TRUE(posix::RenameByLink(row.from_folder, row.from.c_str(), row.to_folder, row.moved.c_str()).ok());
    EXPECT_EQ(testing::ReadFile(dir.File("b/moved")), "fresh");
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "a" / "from"));
  }
  ::close(a);
  ::close(b);
}

}  // namespace
}  // namespace velmora::platform
